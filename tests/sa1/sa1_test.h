// A console with an SA-1 cartridge, whose SA-1 is driven an instruction or a register at a time.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "core/bus.h"
#include "core/settings.h"
#include "fixtures/machine_test.h"
#include "sa1/register_file.h"
#include "sa1/sa1_bus.h"
#include "sa1/sa1_core.h"
#include "support/diagnostics.h"
#include "support/files.h"

// The helpers are static because the console they act on is global state. Tests of this fixture
// get a cartridge already inserted, and may call insert_sa1() again for a fresh one of another
// size or game code.
class Sa1Test : public MachineTest {
protected:
    static constexpr uint32_t MEGABYTE = 0x100000;
    static constexpr uint16_t START = 0x9000;
    static constexpr uint8_t NOP = 0xEA, WAI = 0xCB, INX = 0xE8;

    void SetUp() override {
        MachineTest::SetUp();
        // This comes before the cartridge goes in, so that messages from the insertion are
        // captured too.
        diagnostic_streams.output = printed_.get();
        insert_sa1();
    }

    // The streams are global while printed_ goes away with the fixture, so the pointer must not
    // outlive the test.
    void TearDown() override { diagnostic_streams = {}; }

    // Each 32 KB of the ROM holds its own number at MARK.
    static constexpr uint16_t MARK = 0x7000;
    void insert_sa1(uint32_t size = 0x10000, const std::string& game_code = "TEST") {
        Bytes image = cartridge_image(
            {.size = size, .game_code = game_code, .map_mode = 0x23, .type = 0x35, .sram_size = 5});
        // Block 33, for example, has 33 at 33 * 0x8000 + 0x7000. A byte tells 256 blocks apart,
        // enough for 8 MB.
        for (uint32_t i = 0; i < size / 0x8000; ++i) image[i * 0x8000 + MARK] = low_byte(i);
        insert_image(image);
        open_write_protection();
        std::fill_n(memory_map.sram, SRAM_SIZE, 0);
        std::fill_n(iram(), IRAM_SIZE, 0);
    }

    // As games do first: BW-RAM and the whole of I-RAM become writable to both CPUs.
    static void open_write_protection() {
        write(SA1_SBWE, {0x80, 0x80});
        write(SA1_SIWP, {0xFF, 0xFF});
    }

    // Which 32 KB of the ROM both CPUs see from `address` on.
    static int rom_at(uint32_t address) {
        EXPECT_EQ(sa1_read_byte(address + MARK), mem_read_byte(address + MARK));
        return sa1_read_byte(address + MARK);
    }

    static uint8_t* iram() { return memory_map.io_image + SA1_IRAM; }
    static Bytes bytes_at(const uint8_t* first, size_t count) { return {first, first + count}; }

    // Stores bytes wherever the SA-1 has `address` mapped, ROM included.
    static void put(uint32_t address, const Bytes& bytes) {
        for (const uint8_t byte : bytes) {
            // The lookup is repeated for each byte, so a program may cross into another block.
            // Storing in the arena goes past the bus, which is how ROM can be changed; an entry
            // that is not plain memory needs its base from the SA-1's bus code.
            const MapEntry entry = sa1_state.read_map[block_of(address)];
            const Position base = is_memory(entry) ? entry : sa1_served_code_base(entry, address);
            memory_map.arena[base + offset_of(address)] = byte;
            ++address;
        }
    }

    // The main CPU writes consecutive addresses.
    static void write(uint32_t address, const Bytes& bytes) {
        for (const uint8_t byte : bytes) mem_write_byte(byte, address++);
    }

    // The SA-1 reads them.
    static Bytes read(uint32_t address, size_t count) {
        Bytes bytes(count);
        for (uint8_t& byte : bytes) byte = sa1_read_byte(address++);
        return bytes;
    }

    // The program and vector must be in place before the last write, since the SA-1 starts at the
    // vector when the reset bit goes from set to clear.
    static void start(const Bytes& program, uint16_t address = START) {
        put(address, program);
        write(SA1_CRV, {low_byte(address), high_byte(address)});
        write(SA1_CCNT, {CCNT_RESET});
        write(SA1_CCNT, {0});
    }

    // The code base, the unpacked flags and the opcode table are all derived from the registers,
    // so they are renewed after the assignment; setting sa1_registers alone would leave them
    // stale.
    static void set_registers(const Registers65816& registers) {
        sa1_registers = registers;
        sa1_set_pc_base(long_address(registers.pb, registers.pc));
        sa1_unpack_p();
        sa1_select_op_table();
    }

    static void step() {
        sa1_run_instruction();
        // The core keeps the flags unpacked while it runs, so P's low byte is brought up to date
        // for the test to read.
        set_byte(sa1_registers.p, 0, sa1_pack_p());
    }

    static void run_slices(int count) {
        while (count-- != 0 && sa1_state.executing) sa1_run_slice();
    }

    // The plus signs turn the bank bytes into integers, which print as numbers and not as
    // characters.
    static auto fields(const Registers65816& r) {
        return testing::PrintToString(std::tuple(r.pc, +r.pb, +r.db, r.p, r.a, r.d, r.s, r.x, r.y));
    }

    // The stream's position is the length written so far. Reading back leaves it at the end again,
    // so later output is appended and a second call returns everything.
    std::string printed() {
        std::string text(std::ftell(printed_.get()), '\0');
        std::rewind(printed_.get());
        text.resize(std::fread(text.data(), 1, text.size(), printed_.get()));
        return text;
    }

    void keep_log() { headless.sa1_log_path = folder.write("sa1.log", {}); }

    static std::string log() {
        const Bytes bytes = read_bytes(headless.sa1_log_path);
        return {bytes.begin(), bytes.end()};
    }

    static inline const std::string HALTED = "0 SA1 halted\n";
    static inline const std::string RESTARTED = "0 SA1 starts at cycles 0\n";

private:
    const File printed_{std::tmpfile()};
};
