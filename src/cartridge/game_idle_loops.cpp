/*
 * Looks up the loaded game's code in a table and records in the SA-1's state where that game waits
 * and which bytes end the wait. The table holds CPU addresses for the loops but arena positions
 * for the wake bytes, so just the loops are translated, through the SA-1's read map. That map must
 * therefore be built before `rom_set_sa1_idle_loop` runs.
 */
#include "cartridge/game_fixes.h"
#include "cartridge/game_keys.h"
#include "core/settings.h"
#include "sa1/sa1.h"
#include "sa1/sa1_bus.h"

namespace {

// Takes the full address, not an offset from 0x3000: 0x304A lands 0x304A bytes into the I/O image.
constexpr Position iram(uint32_t address) {
    return IO_IMAGE_POSITION + address;
}

constexpr Position bwram(uint32_t offset) {
    return SRAM_POSITION + offset;
}

// Where each game's SA-1 waits, and the bytes that the main CPU writes to end the wait. Without
// any, only an interrupt does.
constexpr struct {
    std::string_view code;
    uint32_t loop_address;
    Position wake_1 = NOWHERE, wake_2 = NOWHERE;
} idle_loops[] = {
    {"ZBPJ", 0x0093F1, iram(0x304A)},
    {"AEVJ", 0x0ED18D, iram(0x3000)},
    {"A2DJ", 0x008B62},
    {"AZIJ", 0x008083, iram(0x3020)},
    {"ZX3J", 0x0087F2, iram(0x30C4)},
    {"AARJ", 0xC1F85A, bwram(0x0C64), bwram(0x0C66)},
    {"A23J", 0xC25037, bwram(0x0C06), bwram(0x0C08)},
    {"AIIJ", 0xC100BE, bwram(0x1002), bwram(0x1004)},
    {"AITJ", 0x0080B7},
    {"AJ6J", 0xC0F74A},
    {"AJUJ", 0x00D926},
    {"AKAJ", 0x00F070},
    {"AFJJ", 0x0082D4, bwram(0x72A4)},
    {"AFJE", 0x0082D4, bwram(0x72A4)},
    {"AKFJ", 0x008C93, iram(0x300A), iram(0x300E)},
    {"AKFE", 0x008CB8, iram(0x300A), iram(0x300E)},
    {"ARWJ", 0xC0816F, iram(0x3000)},
    {"ARWE", 0xC0816F, iram(0x3000)},
    {"AVRJ", 0x0085F2, iram(0x3024)},
    {"AO3J", 0x00DDDB, iram(0x37B4)},
    {"AJOJ", 0x8084E5},
    {"APBJ", 0x00857A},
    {"AONJ", 0x00DF33, iram(0x37B4)},
    {"AEPE", 0x003700, iram(0x3102)},
    {"A3GE", 0x003700, iram(0x3102)},
    {"A4RE", 0x009899, iram(0x3000)},
    {"AGFJ", 0x0181BC},
    {"ASYJ", 0x00F2CC, bwram(0x7FFE), bwram(0x7FFC)},
    {"AX2J", 0x00D675},
    {"A4WJ", 0xC048BE},
    {"AHJJ", 0xC1002A, bwram(0x0806), bwram(0x0808)},
};

}  // namespace

void rom_set_sa1_idle_loop() {
    // Cleared first, so that a game without the chip or without an entry has no wait address.
    sa1_state.wait_address = sa1_state.wake_address_1 = sa1_state.wake_address_2 = NOWHERE;
    // Without the chip there is no map to find the loop in, and nothing to wake.
    if (!settings.sa1) return;
    for (const auto& loop : idle_loops) {
        if (!game_is(code(loop.code))) continue;
        // An entry is normally the base to which the offset within the block is added.
        // BLOCK_WORK_RAM is a marker instead, so for it the base has to be asked for by address.
        const MapEntry entry = sa1_state.read_map[block_of(loop.loop_address)];
        const Position base =
            entry == BLOCK_WORK_RAM ? sa1_served_code_base(entry, loop.loop_address) : entry;
        sa1_state.wait_address = sa1_state.known_wait_address = base + offset_of(loop.loop_address);
        sa1_state.wake_address_1 = loop.wake_1;
        sa1_state.wake_address_2 = loop.wake_2;
    }
}
