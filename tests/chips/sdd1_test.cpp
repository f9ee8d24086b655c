/*
 * Checks two sides of the S-DD1: the four megabyte windows from bank 0xC0, chosen through 0x4804
 * to 0x4807, and the log of armed DMA transfers. The log travels with the battery file: loading
 * the battery reads game.dat and saving it adds what is new, so a test must load, transfer and
 * save in that order.
 */
#include <filesystem>

#include "cartridge/battery_ram.h"
#include "cartridge/state/state_file.h"
#include "core/bus.h"
#include "core/io_registers.h"
#include "fixtures/machine_test.h"

namespace {

class Sdd1 : public MachineTest {
protected:
    // Each 64 KB of the image has its number at offset 0x1234.
    void insert_numbered(uint32_t size) {
        Bytes image = cartridge_image({.size = size, .map_mode = 0x32, .type = 0x43});
        for (uint32_t i = 0; i < size / BANK_SIZE; ++i) image[i * BANK_SIZE + 0x1234] = i;
        insert_image(image);
    }

    static uint8_t shown_in(uint32_t bank) { return mem_read_byte(long_address(bank, 0x1234)); }

    // The write to MDMAEN starts the transfer, so the other registers and the arming write to
    // 0x4801 have to come before it.
    static void transfer(uint32_t source, uint16_t count, bool fixed = true, bool armed = true) {
        mem_write_byte(fixed ? 0x08 : 0x00, DMA_REGISTERS);
        mem_write_byte(0x80, DMA_REGISTERS + 1);
        mem_write_word(offset_of(source), DMA_REGISTERS + 2);
        mem_write_byte(source >> 16, DMA_REGISTERS + 4);
        mem_write_word(count, DMA_REGISTERS + 5);
        if (armed) mem_write_byte(1, 0x4801);
        mem_write_byte(1, MDMAEN);
    }

    void load_battery() { ASSERT_TRUE(sram_load(folder.path("game.srm"))); }
    void save_battery() { ASSERT_TRUE(sram_save(folder.path("game.srm"))); }

    const std::string log_path = folder.path("game.dat");
};

TEST_F(Sdd1, EachWindowShowsTheMegabyteChosenForItEvenAfterAState) {
    insert_numbered(MAX_ROM_SIZE);
    const auto windows = [] {
        return Bytes{shown_in(0xC0), shown_in(0xD1), shown_in(0xE2), shown_in(0xFF)};
    };
    EXPECT_EQ(windows(), (Bytes{0x00, 0x11, 0x22, 0x3F}));
    // The low byte goes to the lower address, so the windows get 0x0A, 5, 6 and 7. They show
    // megabytes 2, 5, 0 and 1, since a choice past the end of the image comes round to an earlier
    // part.
    mem_write_word(0x050A, 0x4804);
    mem_write_word(0x0706, 0x4806);
    EXPECT_EQ(windows(), (Bytes{0x20, 0x51, 0x02, 0x1F}));

    const Bytes state = state_write();
    // The reset brings back the first layout, so the windows seen after the load can only come
    // from the state.
    system_reset();
    EXPECT_EQ(windows(), (Bytes{0x00, 0x11, 0x22, 0x3F}));
    ASSERT_TRUE(state_load(state));
    EXPECT_EQ(windows(), (Bytes{0x20, 0x51, 0x02, 0x1F}));
}

TEST_F(Sdd1, ArmedTransfersAreLoggedOnceAndSavedInOrder) {
    insert_numbered(BANK_SIZE);
    load_battery();
    // This transfer is armed but its source address is not fixed, so it is not logged.
    transfer(0xC00000, 1, false);
    transfer(0xC00000, 1, true, false);  // the one before has disarmed the chip
    save_battery();
    EXPECT_FALSE(std::filesystem::exists(log_path));

    transfer(0xD21000, 0);
    transfer(0xC1FFFE, 0x0800);
    transfer(0xD21000, 0);
    save_battery();
    // A record is the source address and the count, high bytes first, two zeros, and 0xF0 with the
    // megabyte of the window. The records are sorted by address, not by time, and the repeated
    // transfer appears once.
    Bytes expected = {0xC1, 0xFF, 0xFE, 0x08, 0, 0, 0, 0xF0, 0xD2, 0x10, 0, 0, 0, 0, 0, 0xF1};
    EXPECT_EQ(read_bytes(log_path), expected);

    // The next run adds to the file. From another megabyte it is another transfer.
    insert_numbered(BANK_SIZE);
    load_battery();
    transfer(0xC1FFFE, 0x0800);
    mem_write_byte(2, 0x4805);
    transfer(0xD21000, 0);
    save_battery();
    expected.insert(expected.end(), {0xD2, 0x10, 0, 0, 0, 0, 0, 0xF2});
    EXPECT_EQ(read_bytes(log_path), expected);

    std::filesystem::remove(log_path);
    save_battery();
    EXPECT_FALSE(std::filesystem::exists(log_path));
}

TEST_F(Sdd1, TheLogHoldsWholeRecordsAndNoMoreThan1024) {
    insert_numbered(BANK_SIZE);
    for (const auto& [before, after] :
         {std::pair<size_t, size_t>{8 * 1023 + 5, 8 * 1024}, {8 * 2000, 8 * 2000}}) {
        // 1023 records and 5 stray bytes lose the stray bytes and have room for one of the two
        // transfers. A file that is already longer keeps its length and gains nothing.
        folder.write("game.dat", Bytes(before, 1));
        load_battery();
        transfer(0xC00000, 1);
        transfer(0xC00001, 1);
        save_battery();
        EXPECT_EQ(read_bytes(log_path).size(), after);
    }
}

}  // namespace
