#include "core/joypads.h"

#include "core/host.h"
#include "core/io_registers.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "support/bytes.h"

namespace {

constexpr uint8_t STROBE = 0x01;
constexpr uint8_t WRIO_FIRST_PAIR = 0x80;  // which two of a multitap's four pads answer
constexpr uint8_t MULTITAP_SIGNATURE = 0x02;
constexpr uint8_t BUTTON_BITS = 16;
constexpr uint32_t PAD_CONNECTED = 0x80000000;  // the seventeenth bit to be shifted out
constexpr uint32_t TRAILING_ONES = 0xFFFF0000;

// Pads are numbered from 1.
uint32_t& pad(int number) {
    return ppu_runtime.joypads[number - 1];
}

int port1_pad_number() {
    return settings.swap_joypads ? 2 : 1;
}

int port2_pad_number() {
    return settings.swap_joypads ? 1 : 2;
}

uint32_t port1_pad() {
    return pad(port1_pad_number());
}

uint32_t port2_pad() {
    return pad(port2_pad_number());
}

// While the strobe is held, a pad's shift register keeps loading its buttons, so every read gives
// the first of them, B, as it is held at that moment. Only pad 1 has buttons on the host.
uint8_t button_b_held(int number) {
    const uint32_t buttons = number == 1 ? shell_joypad_word : pad(number);
    return buttons >> (BUTTON_BITS - 1) & 1;
}

bool strobe_held() {
    return memory_map.io_image[JOYSER0] & STROBE;
}

bool first_pair_selected() {
    return memory_map.io_image[WRIO] & WRIO_FIRST_PAIR;
}

// One clock pulse on a port with two data lines. Each half of a pad word leaves top bit first.
uint8_t shift_out(uint8_t& position, uint32_t line0, uint32_t line1 = 0) {
    const unsigned bit = position ^ (BUTTON_BITS - 1);
    if (position < UINT8_MAX) ++position;
    return bit < 32 ? (line0 >> bit & 1) | (line1 >> bit & 1) << 1 : 0;
}

void read_automatically() {
    const bool first_pair = first_pair_selected();
    ppu.joypad1_position = BUTTON_BITS;
    ppu.joypad2_position = first_pair ? BUTTON_BITS : 0;
    ppu.joypad_pair_position = first_pair ? 0 : BUTTON_BITS;
    store_le<uint16_t>(memory_map.io_image + JOY1L, port1_pad());
    store_le<uint16_t>(memory_map.io_image + JOY2L, port2_pad());
    // With the first pair selected, JOY3 comes from port 1's second data line, which a joypad
    // does not drive.
    store_le<uint16_t>(memory_map.io_image + JOY3L, first_pair ? 0 : pad(4));
    store_le<uint16_t>(memory_map.io_image + JOY4L, first_pair ? pad(3) : pad(5));
}

// Controllers are tried in the order pointer, light gun, multitap; a joypad always works.
ControllerMode first_allowed(ControllerMode wanted) {
    const bool pointer = wanted == CONTROLLER_POINTER_1 || wanted == CONTROLLER_POINTER_2;
    if (pointer && settings.allow_modes23) return wanted;
    if ((pointer || wanted == CONTROLLER_LIGHT_GUN) && settings.allow_mode4) {
        return CONTROLLER_LIGHT_GUN;
    }
    if (wanted != CONTROLLER_JOYPAD && settings.allow_mode0) return CONTROLLER_MULTITAP;
    return CONTROLLER_JOYPAD;
}

ControllerMode controller_numbered(int32_t number) {
    constexpr int32_t COUNT = CONTROLLER_LIGHT_GUN + 1;
    return number >= 0 && number <= COUNT ? ControllerMode(number % COUNT) : CONTROLLER_JOYPAD;
}

}  // namespace

void io_joypad_latch() {
    // A real pad cannot press opposite directions, and games rely on that.
    pad(1) = shell_joypad_word | PAD_CONNECTED;
    if (pad(1) & BUTTON_LEFT) pad(1) &= ~BUTTON_RIGHT;
    if (pad(1) & BUTTON_UP) pad(1) &= ~BUTTON_DOWN;

    if (game_fixes.joypad_trailing_ones && ppu_runtime.controller_mode <= CONTROLLER_JOYPAD) {
        for (uint32_t& word : ppu_runtime.joypads) {
            if (word != 0) word |= TRAILING_ONES;
        }
    }
    if (memory_map.io_image[NMITIMEN] & NMITIMEN_AUTO_JOYPAD) read_automatically();
}

void io_cycle_controller() {
    ppu_runtime.controller_mode =
        first_allowed(controller_numbered(ppu_runtime.controller_mode + 1));
}

void joypads_reset() {
    ppu_runtime.joypads = {};
    ppu_runtime.controller_mode = first_allowed(controller_numbered(settings.controller_option));
}

void joypads_write_strobe(uint8_t value) {
    if ((value & STROBE) && !strobe_held()) {
        ppu.joypad1_position = ppu.joypad2_position = ppu.joypad_pair_position = 0;
    }
}

uint8_t joypads_read_port1() {
    if (strobe_held()) return button_b_held(port1_pad_number());
    return shift_out(ppu.joypad1_position, port1_pad());
}

uint8_t joypads_read_port2() {
    const bool multitap = ppu_runtime.controller_mode == CONTROLLER_MULTITAP;
    if (strobe_held())
        return (multitap ? MULTITAP_SIGNATURE : 0) | button_b_held(port2_pad_number());
    if (!multitap) return shift_out(ppu.joypad2_position, port2_pad());
    return first_pair_selected() ? shift_out(ppu.joypad2_position, pad(2), pad(3))
                                 : shift_out(ppu.joypad_pair_position, pad(5), pad(4));
}
