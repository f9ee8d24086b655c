// A console with a LoROM cartridge, driven an instruction or a register write at a time.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "core/bus.h"
#include "core/cpu.h"
#include "core/io_registers.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "fixtures/machine_test.h"
#include "support/bytes.h"

class CoreTest : public MachineTest {
protected:
    static constexpr uint16_t START = 0x8000;

    void SetUp() override {
        MachineTest::SetUp();
        insert({.size = 0x20000, .sram_size = 1});
    }

    // Stores bytes wherever `address` is mapped, ROM included.
    static void put(uint32_t address, const Bytes& bytes) {
        std::ranges::copy(bytes, memory_map.arena + mem_host_pointer(address));
    }

    static Bytes get(uint32_t address, size_t count) {
        const uint8_t* first = memory_map.arena + mem_host_pointer(address);
        return {first, first + count};
    }

    // Puts `program` at START, with the CPU about to run it.
    static void start(const Bytes& program, const Registers65816& registers = {.s = 0x1FF}) {
        put(START, program);
        cpu_registers = registers;
        mem_set_pc_base(START);
        cpu_state.cycles = 0;
    }

    // Runs one instruction and returns its cost.
    static int32_t step() {
        const int32_t before = cpu_state.cycles;
        cpu_run(before + 1);
        return cpu_state.cycles - before;
    }

    static void write(uint32_t address, std::initializer_list<uint8_t> values) {
        for (const uint8_t value : values) mem_write_byte(value, address);
    }

    static Bytes read(uint32_t address, size_t times) {
        Bytes values(times);
        for (uint8_t& value : values) value = mem_read_byte(address);
        return values;
    }

    static Bytes vram(uint32_t address, size_t count) {
        return {memory_map.vram + address, memory_map.vram + address + count};
    }
};
