// The GSU's reset, and its view of the cartridge's memories.
#include <algorithm>

#include "chips/superfx/run.h"
#include "chips/superfx/state.h"
#include "core/memory_map.h"
#include "support/bytes.h"

namespace {

constexpr uint32_t ROM_BANK_SIZE = 0x8000;
constexpr uint32_t MAX_ROM_BANKS = 32;

// Where the map builder has laid out the image with each 32 KB twice over.
constexpr uint32_t DOUBLED_VIEW = 0x200000;
static_assert(DOUBLED_VIEW + 2 * MAX_ROM_BANKS * BANK_SIZE <= ROM_AREA_SIZE);

// With 16 ROM banks, bank 0x21 wraps to 1 and lies at 0x210000 in the doubled view, while linear
// bank 0x52 wraps to 2 and lies at 0x20000.
uint32_t rom_offset_of_bank(uint32_t bank, uint32_t rom_banks) {
    if (bank < FX_BANK_LINEAR_ROM) return DOUBLED_VIEW + bank % (2 * rom_banks) * BANK_SIZE;
    return bank % std::max(rom_banks, 2U) * BANK_SIZE;
}

void build_bank_tables(SuperFxState& fx, const SuperFxSetup& setup) {
    // At least 1, so that no modulus is 0, and at most what the assertion above allows for.
    const uint32_t rom_banks = std::clamp(setup.rom_banks, 1U, MAX_ROM_BANKS);
    for (uint32_t bank = 0; bank < fx.bank_table.size(); ++bank) {
        fx.bank_table[bank] = setup.rom + rom_offset_of_bank(bank & FX_BANK_MASK, rom_banks);
    }
    // Runs after the ROM loop, whose entries for these banks it replaces. With one RAM bank all
    // four are the same memory.
    for (uint32_t bank = 0; bank < FX_RAM_BANK_COUNT; ++bank) {
        fx.ram_bank_table[bank] = setup.ram + bank % setup.ram_banks * BANK_SIZE;
        fx.bank_table[FX_BANK_RAM + bank] = fx.ram_bank_table[bank];
    }
}

}  // namespace

void fx_init(const SuperFxSetup& setup) {
    SuperFxState& fx = fx_state;
    fx = {};
    fx.handler_table = fx_handler_table;
    fx.register_block = setup.register_block;
    fx.ram = setup.ram;
    fx.ram_banks = setup.ram_banks;
    fx.pipe = FX_OPCODE_NOP;
    fx.reserve = FX_FULL_RESERVE;
    build_bank_tables(fx, setup);
    std::fill_n(fx.register_block, FX_BLOCK_SIZE, 0);
    // Comes last because it needs the bank tables, the RAM and the cleared window, and puts the
    // PLOT routines into the copied handler table.
    fx_registers_to_state(fx);
}

// Clears only the window; the record follows when the next run loads it.
void fx_clear_status() {
    store_le<uint16_t>(fx_state.register_block + FX_SFR, 0);
}

void fx_init_default() {
    fx_init({
        .register_block = memory_map.io_image + FX_REGISTERS_FIRST,
        .ram_banks = 1,
        .ram = memory_map.sram,
        .rom_banks = memory_map.rom_size / ROM_BANK_SIZE,
        .rom = memory_map.rom,
    });
}
