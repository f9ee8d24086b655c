// A console with a cartridge in it, and the checks that all three formats share.
#pragma once

#include <gmock/gmock.h>

#include "cartridge/state/block_file.h"
#include "cartridge/state/state_file.h"
#include "fixtures/machine_test.h"

class StateTest : public MachineTest {
protected:
    static inline const CartridgeRecipe SA1_CARTRIDGE{
        .size = 0x100000, .map_mode = 0x23, .type = 0x35, .sram_size = 5};
    static inline const CartridgeRecipe SUPERFX_CARTRIDGE{.size = 0x100000, .type = 0x15};

    void SetUp() override {
        MachineTest::SetUp();
        insert();
    }

    static BlockFile saved() { return BlockFile::parse(state_write()); }

    static void load(const Bytes& bytes) {
        const Outcome loaded = state_load(bytes);
        ASSERT_TRUE(loaded) << loaded.reason();
    }
    static void load(const BlockFile& file) { load(file.bytes()); }

    // Running first takes the machine away from its reset state, so that a reset would show.
    static void expect_refused(const Bytes& bytes, const std::string& reason) {
        run_frames(1);
        const Bytes before = state_write();
        const Outcome loaded = state_load(bytes);
        EXPECT_FALSE(loaded);
        EXPECT_THAT(loaded.reason(), testing::HasSubstr(reason));
        EXPECT_TRUE(state_write() == before) << "The machine has changed";
    }

    // Cuts the file off in the header and in the payload of each of its blocks.
    static void expect_refused_wherever_cut(const BlockFile& file) {
        const Bytes whole = file.bytes();
        auto start = whole.begin() + std::ssize(file.first_line);
        for (const auto& [tag, payload] : file.blocks) {
            const auto end = start + 11 + std::ssize(payload);
            for (const auto cut : {start + 2, start + 11, end - 1}) {
                expect_refused({whole.begin(), cut}, tag + " block is cut off");
            }
            start = end;
        }
    }
};
