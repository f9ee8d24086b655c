// Where the SPC700's instructions find their operands: registers, addressing modes and the stack.
#pragma once

#include <cstdint>

#include "sound/io_page.h"
#include "support/bytes.h"

namespace spc700 {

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

constexpr bool is_direct(Mode mode) {
    return mode >= DP && mode <= AT_X_INC;
}

template <Mode mode>
uint8_t& reg() {
    static_assert(is_register(mode));
    if constexpr (mode == A) return sound_registers.a;
    if constexpr (mode == X) return sound_registers.x;
    if constexpr (mode == Y) return sound_registers.y;
    return sound_registers.s;
}

inline uint16_t ya() {
    return reg<Y>() << 8 | reg<A>();
}

inline void set_ya(uint16_t value) {
    reg<A>() = low_byte(value);
    reg<Y>() = high_byte(value);
}

inline uint8_t fetch() {
    const uint8_t value = sound_cpu.ram[sound_cpu.pc];
    ++sound_cpu.pc;
    return value;
}

inline uint16_t fetch_word() {
    const uint16_t value = sound_ram_word(sound_cpu.pc);
    sound_cpu.pc += 2;
    return value;
}

// Offsets wrap within the direct page.
inline uint16_t direct(unsigned offset) {
    return sound_cpu.direct_page + low_byte(offset);
}

// A pointer's two bytes both lie in the direct page: after offset 0xFF comes offset 0x00.
inline uint16_t direct_pointer(unsigned offset) {
    return sound_cpu.ram[direct(offset)] | sound_cpu.ram[direct(offset + 1)] << 8;
}

// Takes the operand's bytes from the instruction and gives its address, if it has one.
template <Mode mode>
uint16_t locate() {
    if constexpr (mode == DP) return direct(fetch());
    if constexpr (mode == DP_X) return direct(fetch() + reg<X>());
    if constexpr (mode == DP_Y) return direct(fetch() + reg<Y>());
    if constexpr (mode == AT_X) return direct(reg<X>());
    if constexpr (mode == AT_Y) return direct(reg<Y>());
    if constexpr (mode == AT_X_INC) return direct(reg<X>()++);
    if constexpr (mode == ABS) return fetch_word();
    if constexpr (mode == ABS_X) return fetch_word() + reg<X>();
    if constexpr (mode == ABS_Y) return fetch_word() + reg<Y>();
    if constexpr (mode == PTR_Y) return direct_pointer(fetch()) + reg<Y>();
    if constexpr (mode == PTR_X) return direct_pointer(fetch() + reg<X>());
    return 0;
}

template <Mode mode>
uint8_t read(uint16_t address) {
    if constexpr (is_register(mode)) {
        return reg<mode>();
    } else {
        return mode == IMM ? fetch() : apu_read_byte(address);
    }
}

template <Mode mode>
void write(uint16_t address, uint8_t value) {
    if constexpr (is_register(mode)) {
        reg<mode>() = value;
    } else if constexpr (is_direct(mode)) {
        apu_write_direct(address, value);
    } else {
        apu_write_byte(address, value);
    }
}

template <Mode mode>
uint8_t load() {
    return read<mode>(locate<mode>());
}

inline uint16_t read_direct_word(uint8_t offset) {
    const uint8_t low = apu_read_byte(direct(offset));
    return low | apu_read_byte(direct(offset + 1)) << 8;
}

inline void write_direct_word(uint8_t offset, uint16_t value) {
    apu_write_direct(direct(offset), low_byte(value));
    apu_write_direct(direct(offset + 1), high_byte(value));
}

// m.b: one bit of the first 8 KB.
struct BitOperand {
    uint16_t address;
    uint8_t mask;

    bool is_set() const { return apu_read_byte(address) & mask; }
};

inline BitOperand fetch_bit_operand() {
    const uint16_t operand = fetch_word();
    return {static_cast<uint16_t>(operand & 0x1FFF), static_cast<uint8_t>(1 << (operand >> 13))};
}

constexpr uint16_t STACK_PAGE = 0x100;

inline void push(uint8_t value) {
    sound_cpu.ram[STACK_PAGE + reg<SP>()--] = value;
}

inline uint8_t pop() {
    return sound_cpu.ram[STACK_PAGE + ++reg<SP>()];
}

}  // namespace spc700
