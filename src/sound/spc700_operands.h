// Where the SPC700's instructions find their operands: registers, addressing modes and the stack.
#pragma once

#include <cstdint>

#include "sound/io_page.h"
#include "sound/spc700.h"
#include "support/bytes.h"

namespace spc700 {

// The order carries meaning: `is_register` and `is_direct` test ranges, so the registers stay
// first, with SP last of them, and DP to AT_X_INC stay together.
enum Mode {
    A,
    X,
    Y,
    SP,
    IMM,       // #i
    DP,        // d
    DP_X,      // d+X
    DP_Y,      // d+Y
    AT_X,      // (X)
    AT_Y,      // (Y)
    AT_X_INC,  // (X)+
    ABS,       // !a
    ABS_X,     // !a+X
    ABS_Y,     // !a+Y
    PTR_X,     // [d+X]
    PTR_Y,     // [d]+Y
};

constexpr bool is_register(Mode mode) {
    return mode <= SP;
}

// PTR_X and PTR_Y don't count: their pointer lies in the direct page, but the address it holds may
// lie outside.
constexpr bool is_direct(Mode mode) {
    return mode >= DP && mode <= AT_X_INC;
}

// Gives a reference, so one function serves both reading and writing; a mode that is no register
// fails to compile.
template <Mode mode>
uint8_t& reg(RunningSpc700& cpu) {
    static_assert(is_register(mode));
    if constexpr (mode == A) return cpu.a;
    if constexpr (mode == X) return cpu.x;
    if constexpr (mode == Y) return cpu.y;
    return cpu.s;
}

// Y is the high byte: Y = 0x12 and A = 0x34 make 0x1234.
inline uint16_t ya(const RunningSpc700& cpu) {
    return cpu.y << 8 | cpu.a;
}

inline void set_ya(RunningSpc700& cpu, uint16_t value) {
    cpu.a = low_byte(value);
    cpu.y = high_byte(value);
}

// Each call moves `pc` on, so the bytes of an instruction must be fetched in their order.
inline uint8_t fetch(RunningSpc700& cpu) {
    const uint8_t value = cpu.ram[cpu.pc];
    ++cpu.pc;
    return value;
}

inline uint16_t fetch_word(RunningSpc700& cpu) {
    const uint16_t value = sound_ram_word(cpu.ram, cpu.pc);
    cpu.pc += 2;
    return value;
}

// Offsets wrap within the direct page.
inline uint16_t direct(const RunningSpc700& cpu, unsigned offset) {
    return cpu.direct_page + low_byte(offset);
}

// A pointer's two bytes both lie in the direct page: after offset 0xFF comes offset 0x00.
inline uint16_t direct_pointer(const RunningSpc700& cpu, unsigned offset) {
    return cpu.ram[direct(cpu, offset)] | cpu.ram[direct(cpu, offset + 1)] << 8;
}

// Takes the operand's bytes from the instruction and gives its address, if it has one.
template <Mode mode>
uint16_t locate(RunningSpc700& cpu) {
    if constexpr (mode == DP) return direct(cpu, fetch(cpu));
    if constexpr (mode == DP_X) return direct(cpu, fetch(cpu) + cpu.x);
    if constexpr (mode == DP_Y) return direct(cpu, fetch(cpu) + cpu.y);
    if constexpr (mode == AT_X) return direct(cpu, cpu.x);
    if constexpr (mode == AT_Y) return direct(cpu, cpu.y);
    if constexpr (mode == AT_X_INC) return direct(cpu, cpu.x++);
    if constexpr (mode == ABS) return fetch_word(cpu);
    if constexpr (mode == ABS_X) return fetch_word(cpu) + cpu.x;
    if constexpr (mode == ABS_Y) return fetch_word(cpu) + cpu.y;
    if constexpr (mode == PTR_Y) return direct_pointer(cpu, fetch(cpu)) + cpu.y;
    if constexpr (mode == PTR_X) return direct_pointer(cpu, fetch(cpu) + cpu.x);
    return 0;
}

// Operands are read through `apu_read_byte`, whereas `fetch`, `pop` and `direct_pointer` index
// `ram` itself.
inline uint8_t read_byte(RunningSpc700& cpu, uint16_t address) {
    return apu_read_byte(cpu.ram, address);
}

inline void write_byte(RunningSpc700& cpu, uint16_t address, uint8_t value) {
    apu_write_byte(cpu.ram, address, value);
}

inline void write_direct(RunningSpc700& cpu, uint16_t address, uint8_t value) {
    apu_write_direct(cpu.ram, address, value);
}

// `address` comes from `locate` and is ignored for registers and IMM. An immediate byte is fetched
// here, not by `locate`, so reading it twice would take the next byte as well.
template <Mode mode>
uint8_t read(RunningSpc700& cpu, uint16_t address) {
    if constexpr (is_register(mode)) {
        return reg<mode>(cpu);
    } else {
        return mode == IMM ? fetch(cpu) : read_byte(cpu, address);
    }
}

// Takes the address instead of locating it, so an instruction that changes its operand calls
// `locate` once: a second call would fetch further bytes, or raise X again for AT_X_INC.
template <Mode mode>
void write(RunningSpc700& cpu, uint16_t address, uint8_t value) {
    if constexpr (is_register(mode)) {
        reg<mode>(cpu) = value;
    } else if constexpr (is_direct(mode)) {
        write_direct(cpu, address, value);
    } else {
        write_byte(cpu, address, value);
    }
}

// For operands that are only read. With DP_X, a direct page at 0x100, operand 0xF0 and X = 0x20,
// the sum 0x110 is cut to 0x10 and the byte comes from 0x110.
template <Mode mode>
uint8_t load(RunningSpc700& cpu) {
    return read<mode>(cpu, locate<mode>(cpu));
}

inline uint16_t read_direct_word(RunningSpc700& cpu, uint8_t offset) {
    // A statement of its own, because the two sides of `|` may be evaluated in either order.
    const uint8_t low = read_byte(cpu, direct(cpu, offset));
    return low | read_byte(cpu, direct(cpu, offset + 1)) << 8;
}

// For offset 0xFF the high byte goes to offset 0x00 of the same page.
inline void write_direct_word(RunningSpc700& cpu, uint8_t offset, uint16_t value) {
    write_direct(cpu, direct(cpu, offset), low_byte(value));
    write_direct(cpu, direct(cpu, offset + 1), high_byte(value));
}

// m.b: one bit of the first 8 KB.
struct BitOperand {
    uint16_t address;
    uint8_t mask;

    bool is_set(RunningSpc700& cpu) const { return read_byte(cpu, address) & mask; }
};

inline BitOperand fetch_bit_operand(RunningSpc700& cpu) {
    const uint16_t operand = fetch_word(cpu);
    // The low 13 bits are the address and the top three the bit's number: 0x6012 gives address
    // 0x0012 and bit 3, mask 0x08.
    return {static_cast<uint16_t>(operand & 0x1FFF), static_cast<uint8_t>(1 << (operand >> 13))};
}

constexpr uint16_t STACK_PAGE = 0x100;

inline void push(RunningSpc700& cpu, uint8_t value) {
    // `s` names the next free byte, so it drops after the store. From 0x00 it wraps to 0xFF, which
    // keeps the stack within its page.
    cpu.ram[STACK_PAGE + cpu.s--] = value;
}

inline uint8_t pop(RunningSpc700& cpu) {
    // `s` rises, and wraps as a byte, before the page is added: from 0xFF it reads 0x100.
    return cpu.ram[STACK_PAGE + ++cpu.s];
}

}  // namespace spc700
