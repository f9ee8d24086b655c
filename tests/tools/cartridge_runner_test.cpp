// The real program, called as a script would call it.
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>

#include "fixtures/cartridge_image.h"
#include "fixtures/named_pipe.h"
#include "fixtures/test_files.h"
#include "support/byte_reader.h"
#include "support/bytes.h"

namespace {

using testing::HasSubstr;

class Runner : public testing::Test {
protected:
    // Runs it in the test's folder, and returns its exit status. What it prints goes to `output`,
    // a redirection of the shell.
    int run(const std::string& arguments, const std::string& output = ">out") const {
        const std::string command = "cd '" + folder.path() +
                                    "' && '" BRINDLEFOX_BUILD_FOLDER "/cartridge_runner' " +
                                    arguments + " " + output + " 2>err";
        return WEXITSTATUS(std::system(command.c_str()));
    }

    Bytes file(const std::string& name) const { return read_bytes(folder.path(name)); }

    std::string text(const std::string& name) const {
        const Bytes bytes = file(name);
        return {bytes.begin(), bytes.end()};
    }

    const TemporaryFolder folder;
    const std::string rom = folder.write("check.sfc", read_bytes(built_cartridge("core_check")));
};

TEST_F(Runner, HoldsButtonsOverTheirFramesAndDumpsMemory) {
    ASSERT_EQ(
        run("check.sfc --frames 5 --press a@0-3 --press start@4-4 --press up@2-9 --press b@5-9"
            " --dump ram=ram --dump rom=rom --dump sram=sram"),
        0);
    EXPECT_THAT(text("out"), testing::StartsWith("\"CORE CHECK\""));
    EXPECT_THAT(text("out"), HasSubstr("frames per second"));
    EXPECT_EQ(load_le<uint16_t>(&file("ram").at(0x100)), 5) << "NMIs";
    EXPECT_EQ(load_le<uint16_t>(&file("ram").at(0x106)), 0x1800) << "Start and Up";
    EXPECT_EQ(file("rom"), file("check.sfc"));
    EXPECT_EQ(file("sram"), Bytes(0x20000, 0x60));
    EXPECT_FALSE(std::filesystem::exists(folder.path("check.srm")));
}

TEST_F(Runner, WritesThePictureAndTheSound) {
    //                   LDA #$1F    STA CGDATA        LDA #$0F    STA INIDISP       BRA
    const Bytes all_red{0xA9, 0x1F, 0x8D, 0x22, 0x21, 0xA9, 0x0F, 0x8D, 0x00, 0x21, 0x80, 0xFE};
    folder.write("red.sfc", cartridge_image({.program = all_red}));
    ASSERT_EQ(run("red.sfc --frames 3 --picture red.png --wave red.wav"), 0);

    const Bytes png = file("red.png");
    ByteReader reader(png);
    reader.skip(16);
    EXPECT_EQ(reader.big_endian(4), 256U);
    EXPECT_EQ(reader.big_endian(4), 224U);
    reader.skip(9);
    const uint32_t packed_size = reader.big_endian(4);
    reader.skip(4);
    Bytes rows(size_t{224} * (1 + 256 * 3));
    uLongf size = rows.size();
    ASSERT_EQ(uncompress(rows.data(), &size, reader.take(packed_size).data(), packed_size), Z_OK);
    EXPECT_EQ(Bytes(rows.end() - 3, rows.end()), (Bytes{255, 0, 0}));

    const Bytes wave = file("red.wav");
    EXPECT_EQ(load_le<uint32_t>(&wave.at(24)), 32000U);
    EXPECT_EQ(load_le<uint32_t>(&wave.at(40)), 3U * 534 * 4) << "533 1/3 sample frames, rounded up";
    EXPECT_EQ(wave.size(), 44U + 3 * 534 * 4);
}

TEST_F(Runner, ReportsRefusedFilesInOneLine) {
    folder.write("tiny.sfc", Bytes(100));
    for (const char* arguments : {"missing.sfc", "tiny.sfc", "check.sfc --load-state tiny.sfc",
                                  "check.sfc --frames 0 --picture no/folder.png"}) {
        EXPECT_EQ(run(arguments), 1) << arguments;
        EXPECT_THAT(text("err"), testing::MatchesRegex("[^\n]+\n")) << arguments;
    }
}

// The cartridge runs with what there was of the patch, and the runner says where it stopped.
TEST_F(Runner, TellsOfAPatchAppliedOnlyInPart) {
    // A record of 5 bytes at 0x10, of which the file has one.
    folder.write("check.ips", Bytes{'P', 'A', 'T', 'C', 'H', 0x00, 0x00, 0x10, 0x00, 0x05, 0x01});
    EXPECT_EQ(run("check.sfc --frames 1"), 0);
    EXPECT_EQ(text("err"), "cartridge_runner: check.ips: The patch is cut off\n");
    EXPECT_THAT(text("out"), HasSubstr("1 frames"));
}

// A pipe would hold the runner until someone read it. Each is refused before the first frame, and
// nothing else is written.
TEST_F(Runner, RefusesAPipeToWriteToBeforeItRuns) {
    const NamedPipe pipe(folder.path("pipe"), {});
    for (const char* target : {"--picture pipe", "--wave pipe", "--save-state pipe",
                               "--dump ram=pipe", "--dump rom=pipe"}) {
        EXPECT_EQ(run(std::string("check.sfc --frames 5 --dump vram=vram ") + target), 1) << target;
        EXPECT_EQ(text("err"), "cartridge_runner: pipe: Is a pipe, not a file\n");
        EXPECT_EQ(text("out"), "") << target;
        EXPECT_FALSE(std::filesystem::exists(folder.path("vram"))) << target;
        EXPECT_TRUE(pipe.untouched()) << target;
    }
}

// The reader of what the runner prints has gone before it has read anything.
TEST_F(Runner, SaysSoWhenItsOutputIsClosed) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    EXPECT_EQ(run("check.sfc --frames 1 --dump ram=ram", ">&" + std::to_string(ends[1])), 1);
    close(ends[1]);
    EXPECT_EQ(text("err"), "cartridge_runner: the standard output: Broken pipe\n");
    EXPECT_TRUE(std::filesystem::exists(folder.path("ram")));
}

TEST_F(Runner, RefusesBadUsage) {
    for (const char* arguments :
         {"", "a b", "a --frames", "a --frames -1", "a --frames 1x", "a --sound loud",
          "a --press q@1-2", "a --press a@2-1", "a --press a@1", "a --dump oam=x", "a --dump ram",
          "a --what 1"}) {
        EXPECT_EQ(run(arguments), 2) << arguments;
    }
}

}  // namespace
