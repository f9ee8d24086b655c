#include "chips/srtc/srtc.h"

#include <cstring>

#include "chips/srtc/calendar.h"
#include "core/memory_map.h"
#include "core/settings.h"
#include "support/bytes.h"

namespace {

enum Mode : uint8_t { MODE_READING, MODE_SETTING, MODE_COMMAND, MODE_IGNORING };

constexpr uint8_t PORT_MASK = 0x0F;
constexpr uint8_t NIBBLE_READ = 0xD;
constexpr uint8_t NIBBLE_COMMAND = 0xE;
constexpr uint8_t NIBBLE_IDLE = 0xF;  // also what is read before and after the digits
constexpr uint8_t COMMAND_SET = 0x0;
constexpr uint8_t COMMAND_CLEAR = 0x4;
constexpr int8_t NO_DIGIT = -1;

// All bytes, so that the record is its own image behind the battery RAM.
struct SrtcState {
    uint8_t clock_unset = 1;  // the game has never set the time
    uint8_t clock_valid = 0;  // all the digits have been written
    SrtcDigits digits{};
    int8_t index = NO_DIGIT;
    uint8_t mode = MODE_READING;
    uint8_t elapsed[4]{};       // minus the seconds still to be added, little-endian
    uint8_t elapsed_high[4]{};  // only carried from file to file
};
SrtcState srtc;

using SrtcSramTail = SrtcState;
static_assert(sizeof(SrtcSramTail) == SRTC_TAIL_SIZE);

void srtc_advance() {
    if (!srtc.clock_valid || srtc.clock_unset) return;
    const auto elapsed = load_le<uint32_t>(srtc.elapsed);
    store_le<uint32_t>(srtc.elapsed, 0);
    if (static_cast<int32_t>(elapsed) < 0) srtc_add_seconds(srtc.digits, 0 - elapsed);
}

void take_command(uint8_t command) {
    srtc.mode = command == COMMAND_SET ? MODE_SETTING : MODE_IGNORING;
    if (command == COMMAND_SET) {
        srtc.clock_valid = 0;
        srtc.index = 0;
    } else if (command == COMMAND_CLEAR) {
        srtc.clock_valid = 0;
        srtc.digits = {};
        srtc.index = NO_DIGIT;
    }
}

// The game writes twelve digits, and the chip works out the thirteenth.
void take_digit(uint8_t digit) {
    if (srtc.index < 0 || srtc.index >= int{DIGIT_WEEKDAY}) return;
    srtc.digits[srtc.index++] = digit;
    if (srtc.index != DIGIT_WEEKDAY) return;

    srtc.digits[srtc.index++] = srtc_weekday(srtc.digits);
    store_le<uint32_t>(srtc.elapsed, 0);
    srtc.clock_valid = 1;
    srtc.clock_unset = 0;
}

// Null without the chip, or when the battery RAM leaves no room behind it.
uint8_t* tail_place() {
    const uint32_t length = map_sram_length();
    const bool has_tail = settings.srtc && length + SRTC_TAIL_SIZE <= SRAM_SIZE;
    return has_tail ? memory_map.sram + length : nullptr;
}

}  // namespace

void srtc_reset() {
    srtc = {};
}

void srtc_reset_protocol() {
    srtc.index = NO_DIGIT;
    srtc.mode = MODE_READING;
}

uint8_t srtc_read() {
    if (srtc.mode != MODE_READING) return 0;
    if (srtc.index < 0) {
        srtc_advance();
        ++srtc.index;
        return NIBBLE_IDLE;
    }
    if (srtc.index < int{DIGIT_COUNT}) return srtc.digits[srtc.index++] & PORT_MASK;
    srtc.index = NO_DIGIT;
    return NIBBLE_IDLE;
}

void srtc_write(uint8_t value) {
    const uint8_t nibble = value & PORT_MASK;
    switch (nibble) {
    case NIBBLE_READ: srtc_reset_protocol(); break;
    case NIBBLE_COMMAND: srtc.mode = MODE_COMMAND; break;
    case NIBBLE_IDLE: break;
    default:
        if (srtc.mode == MODE_COMMAND) {
            take_command(nibble);
        } else if (srtc.mode == MODE_SETTING) {
            take_digit(nibble);
        }
        break;
    }
}

void srtc_store_tail() {
    if (uint8_t* tail = tail_place()) {
        srtc_advance();
        std::memcpy(tail, &srtc, sizeof(SrtcSramTail));
    }
}

void srtc_load_tail() {
    if (const uint8_t* tail = tail_place()) {
        std::memcpy(&srtc, tail, sizeof(SrtcSramTail));
        srtc_advance();
    }
}
