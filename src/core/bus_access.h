// The bus's paths to plain memory, inline so that the interpreter pays no call for them.
#pragma once

#include <cstdint>
#include <limits>

#include "core/cpu.h"
#include "core/memory_map.h"
#include "sa1/sa1.h"
#include "support/bytes.h"
#include "support/handheld_forms.h"

// The first 8 KB of work RAM also appear at the bottom of banks 0x00-0x3F and 0x80-0xBF.
constexpr uint32_t LOW_RAM_SIZE = 0x2000;

constexpr bool is_low_ram(uint32_t address) {
    return (address & 0x40E000) == 0;
}

constexpr bool is_ram_bank(uint32_t address) {
    return (address & 0xFE0000) == 0x7E0000;
}

template <typename Word>
constexpr bool crosses_block(uint32_t address) {
    return sizeof(Word) == 2 && address % BLOCK_SIZE == BLOCK_SIZE - 1;
}

template <typename Word>
constexpr int32_t cycles_for(int32_t cycles_per_byte) {
    return static_cast<int32_t>(sizeof(Word)) * cycles_per_byte;
}

// Everything else: blocks that code serves, and words that lie in two blocks.
template <typename Word>
Word mem_read_served(uint32_t address);
template <typename Word>
void mem_write_served(Word value, uint32_t address);

// Of the slices that the SA-1 has run ahead, those whose instruction is still to come, as the main
// CPU counts them off after every instruction. The handheld would load the address of the SA-1's
// record for each look, so there the CPU counts in a register of its own, and hands the count back
// to `sa1_lead` wherever other code may look at it. This host reaches the record from the code's
// own address at no cost, and keeps its registers for the instructions.
template <bool IN_REGISTER>
struct Sa1LeadCount {
    int32_t unreached = sa1_lead.unreached;
    int32_t& count() { return unreached; }
    void hand_back() const { sa1_lead.unreached = unreached; }
    void take_back() { unreached = sa1_lead.unreached; }
};

template <>
struct Sa1LeadCount<false> {
    static int32_t& count() { return sa1_lead.unreached; }
    static void hand_back() {}
    static void take_back() {}
};

#if BRINDLEFOX_HANDHELD_FORMS
using MainCpuSa1LeadCount = Sa1LeadCount<true>;
#else
using MainCpuSa1LeadCount = Sa1LeadCount<false>;
#endif

// What every access needs, copied out of the records so that it can stay in host registers.
struct BusMaster {
    uint8_t* const arena = memory_map.arena;
    int32_t cycles = cpu_state.cycles;
    Position opcode_pc = cpu_state.opcode_pc;

    // The CPU's run ends at `target`. It looks up from its instructions when `cycles` reaches
    // `limit`: at the target, or after every instruction while an interrupt is pending or the
    // SA-1 runs beside it. Only code outside the interpreter changes those, so the interpreter
    // looks again after each call out.
    const int32_t target = cpu_state.run_target;
    int32_t limit = target;

    // Handed back when the CPU calls out, when it brings the SA-1 back itself, and when its run
    // ends.
    [[no_unique_address]] MainCpuSa1LeadCount sa1_lead_count;

    void watch() {
        const bool attention = cpu_state.flags != 0 || sa1_state.executing;
        limit = attention ? EVERY_INSTRUCTION : target;
    }

    // Both lie below every count of cycles. The interpreter sets the second, which says that only
    // the SA-1 asks for attention; a call out, which may change that, sets the first.
    static constexpr int32_t EVERY_INSTRUCTION = std::numeric_limits<int32_t>::min();
    static constexpr int32_t BESIDE_SA1 = EVERY_INSTRUCTION + 1;
    static_assert(BESIDE_SA1 < EARLIEST_CYCLE);

    uint8_t* ram() const { return arena + RAM_POSITION; }

    void publish() const {
        cpu_state.cycles = cycles;
        cpu_state.opcode_pc = opcode_pc;
    }

    // Runs code that knows only the records.
    template <typename Code>
    void call_out(Code code) {
        publish();
        sa1_lead_count.hand_back();
        code();
        cycles = cpu_state.cycles;
        sa1_lead_count.take_back();
        watch();
    }

    // After an instruction: whether the SA-1 has already run its slice.
    bool sa1_slice_has_run() {
        int32_t& unreached = sa1_lead_count.count();
        if (--unreached >= 0) [[likely]]
            return true;
        unreached = 0;
        return false;
    }

    // Before the CPU reads or writes anything that the SA-1 shares with it.
    void settle_sa1() {
        if (sa1_lead_count.count() > 0) [[unlikely]] {
            sa1_lead_count.hand_back();
            sa1_fall_back();
            sa1_lead_count.take_back();
        }
    }

    template <typename Word>
    Word read(uint32_t address);

    template <typename Word>
    void write(Word value, uint32_t address);
};

template <typename Word>
Word BusMaster::read(uint32_t address) {
    const bool low_ram = is_low_ram(address);
    if (low_ram || is_ram_bank(address)) [[likely]] {
        cycles += cycles_for<Word>(FAST_CYCLES);
        cpu_state.wait_address = opcode_pc;
        if (low_ram) return load_le<Word>(ram() + offset_of(address));
        return static_cast<Word>(ram()[address % RAM_SIZE] | ram()[(address + 1) % RAM_SIZE] << 8);
    }

    const uint32_t block = block_of(address);
    const MapEntry entry = memory_map.read_map[block];
    if (is_memory(entry) && !crosses_block<Word>(address)) [[likely]] {
        cycles += cycles_for<Word>(memory_map.block_cycles[block]);
        if (memory_map.block_is_ram[block]) cpu_state.wait_address = opcode_pc;
        if (memory_map.block_is_shared[block]) [[unlikely]]
            settle_sa1();
        return load_le<Word>(arena + (entry + offset_of(address)));
    }

    Word value = 0;
    call_out([&] { value = mem_read_served<Word>(address); });
    return value;
}

// What the SA-1 shares, once it is level with the main CPU, but for the bytes that its write
// protection refuses to the main CPU.
template <typename Word>
void write_shared(Word value, Position position) {
    for (unsigned i = 0; i < sizeof(Word); ++i) {
        if (!sa1_refuses_main_cpu(position + i)) memory_map.arena[position + i] = value >> 8 * i;
    }
}

template <typename Word>
void BusMaster::write(Word value, uint32_t address) {
    cpu_state.wait_address = NOWHERE;
    const bool low_ram = is_low_ram(address);
    if (low_ram || is_ram_bank(address)) [[likely]] {
        cycles += cycles_for<Word>(FAST_CYCLES);
        if (low_ram) return store_le(ram() + offset_of(address), value);
        ram()[address % RAM_SIZE] = low_byte(value);
        if constexpr (sizeof(Word) == 2) ram()[(address + 1) % RAM_SIZE] = high_byte(value);
        return;
    }

    const uint32_t block = block_of(address);
    const MapEntry entry = memory_map.write_map[block];
    if (is_memory(entry) && !crosses_block<Word>(address)) {
        cycles += cycles_for<Word>(memory_map.block_cycles[block]);
        const Position position = entry + offset_of(address);
        if (memory_map.block_is_shared[block]) [[unlikely]] {
            settle_sa1();
            write_shared(value, position);
        } else {
            store_le(arena + position, value);
        }
        if (position == sa1_state.wake_address_1 || position == sa1_state.wake_address_2) {
            sa1_wake();
            watch();
        }
        return;
    }

    call_out([&] { mem_write_served(value, address); });
}
