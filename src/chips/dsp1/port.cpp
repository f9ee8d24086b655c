// The DSP-1's byte protocol. Even addresses carry commands and low bytes, odd ones high bytes.
#include <algorithm>

#include "chips/dsp1/commands.h"
#include "chips/dsp1/dsp1.h"
#include "chips/dsp1/numbers.h"
#include "support/bytes.h"

namespace {

constexpr uint8_t STATUS_READY = 0x80;
constexpr uint8_t NO_RESULT = 0xFF;
constexpr uint8_t CANCEL = 0x80;

// A row of the command table. The routine runs when the high byte of the last parameter arrives,
// so even a command of no parameters would wait for one word. The arrays allow at most 7
// parameters and 4 results.
struct Command {
    uint8_t code;
    uint8_t params, results;  // in words
    Dsp1Results (*routine)(const Dsp1Params&);
    Dsp1Results (*sequel)() = nullptr;  // gives more results whenever the last has been read
};

// Fixes the object at compile time, so commands that differ only in their object still fit the
// table's plain function pointers.
template <auto routine, Dsp1Object object>
Dsp1Results on(const Dsp1Params& params) {
    return routine(object, params);
}

constexpr Command commands[] = {
    {0x00, 2, 1, dsp1_cmd_fixed_product},
    {0x01, 4, 0, on<dsp1_cmd_set_matrix, OBJECT_A>},
    {0x02, 7, 4, dsp1_cmd_set_view},
    {0x03, 3, 3, on<dsp1_cmd_apply_transposed, OBJECT_A>},
    {0x04, 2, 2, dsp1_cmd_sin_cos_scale},
    {0x06, 3, 3, dsp1_cmd_to_screen},
    {0x08, 3, 2, dsp1_cmd_sum_squares},
    {0x0A, 1, 4, dsp1_cmd_scanline, dsp1_next_scanline},
    {0x0B, 3, 1, on<dsp1_cmd_dot, OBJECT_A>},
    {0x0C, 3, 2, dsp1_cmd_rotate_plane},
    {0x0D, 3, 3, on<dsp1_cmd_apply_inverse, OBJECT_A>},
    {0x0E, 2, 2, dsp1_cmd_to_ground},
    {0x10, 2, 2, dsp1_cmd_reciprocal},
    {0x11, 4, 0, on<dsp1_cmd_set_matrix, OBJECT_B>},
    {0x13, 3, 3, on<dsp1_cmd_apply_transposed, OBJECT_B>},
    {0x14, 6, 3, dsp1_cmd_turn_angles},
    {0x18, 4, 1, dsp1_cmd_sum_squares_minus},
    {0x1A, 1, 4, dsp1_cmd_scanline, dsp1_next_scanline},
    {0x1B, 3, 1, on<dsp1_cmd_dot, OBJECT_B>},
    {0x1C, 6, 3, dsp1_cmd_rotate_space},
    {0x1D, 3, 3, on<dsp1_cmd_apply_inverse, OBJECT_B>},
    {0x21, 4, 0, on<dsp1_cmd_set_matrix, OBJECT_C>},
    {0x23, 3, 3, on<dsp1_cmd_apply_transposed, OBJECT_C>},
    {0x28, 3, 1, dsp1_cmd_vector_length},
    {0x2B, 3, 1, on<dsp1_cmd_dot, OBJECT_C>},
    {0x2D, 3, 3, on<dsp1_cmd_apply_inverse, OBJECT_C>},
};

// Where the exchange of bytes stands. awaiting_command decides whether an even write is a command
// or a low byte. Results may still be unread while it is true.
struct Dsp1Port {
    bool awaiting_command = true;
    bool command_just_written = false;  // no parameter byte has followed it yet
    const Command* command = nullptr;   // null after a byte that is none
    unsigned param_index = 0;
    unsigned result_index = 0, results_left = 0;
    Dsp1Params params{};
    Dsp1Results results{};
};
Dsp1Port port;

// At 0x6000-0x6FFF on a HiROM board, and 0x8000-0xBFFF on a LoROM board. The rest is the status.
bool is_data_register(uint16_t address) {
    return (address >= 0x6000 && address < 0x7000) || (address >= 0x8000 && address < 0xC000);
}

// Needs a command that is not null, since its row says how many of the four words can be read.
void offer(const Dsp1Results& results) {
    port.results = results;
    port.result_index = 0;
    port.results_left = port.command->results;
}

void take_command(uint8_t code) {
    const Command* found = std::ranges::find(commands, code, &Command::code);
    port.command = found != std::end(commands) ? found : nullptr;
    // After an unknown byte the port goes on waiting, so the next even write is tried as a command
    // too.
    port.awaiting_command = port.command == nullptr;
    port.command_just_written = true;
    port.param_index = 0;
}

void take_low_byte(uint8_t value) {
    // This replaces the whole word and so clears its high half, which the OR in take_high_byte
    // relies on: 0x34 and then 0x12 give 0x0034 | 0x1200 = 0x1234.
    port.params[port.param_index] = value;
    port.command_just_written = false;
}

void take_high_byte(uint8_t value) {
    // A 16-bit store of the command leaves a byte here that is no parameter.
    if (port.command_just_written) {
        // CANCEL drops the command. After another value the flag stays set, so further high bytes
        // are passed over until a low byte comes.
        port.awaiting_command = value == CANCEL;
        return;
    }
    int16_t& param = port.params[port.param_index];
    param = low_word(param | value << 8);
    if (++port.param_index < port.command->params) return;

    port.awaiting_command = true;
    const Dsp1Results results = port.command->routine(port.params);
    // A command without results, such as 0x01, leaves earlier unread results in place.
    if (port.command->results != 0) offer(results);
}

void finish_result() {
    ++port.result_index;
    port.awaiting_command = true;
    // The command can be null here, if an unknown byte was written while results were waiting.
    // With a sequel, reading the last word refills the results at once, so 0x0A gives line after
    // line without being written again.
    if (--port.results_left == 0 && port.command && port.command->sequel) {
        offer(port.command->sequel());
    }
}

}  // namespace

// The angle tables are not filled here, so dsp1_reset must also run before a command looks up an
// angle.
void dsp1_power_on() {
    dsp1_state = {};
    port = {};
}

void dsp1_reset() {
    dsp1_init_tables_once();
    // The indices need no clearing: take_command and offer set them before their next use.
    port.awaiting_command = true;
    port.results_left = 0;
}

uint8_t dsp1_peek(uint16_t address) {
    if (!is_data_register(address)) return STATUS_READY;
    if (port.results_left == 0) return NO_RESULT;
    const uint16_t result = port.results[port.result_index];
    return address % 2 == 0 ? low_byte(result) : high_byte(result);
}

uint8_t dsp1_read(uint16_t address) {
    // The value is fetched first because finish_result can overwrite the results.
    const uint8_t value = dsp1_peek(address);
    // Taking a result's high byte hands over the next result.
    if (is_data_register(address) && address % 2 == 1 && port.results_left != 0) finish_result();
    return value;
}

void dsp1_write(uint8_t value, uint16_t address) {
    if (!is_data_register(address)) return;
    const bool even = address % 2 == 0;
    if (port.awaiting_command) {
        // An odd write is dropped while a command is awaited.
        if (even) take_command(value);
    } else if (even) {
        take_low_byte(value);
    } else {
        take_high_byte(value);
    }
}
