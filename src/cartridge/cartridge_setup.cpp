/*
 * Turns the header of the image in the ROM area into settings, a memory map and a battery RAM
 * size. `rom_init_cartridge` drives the rest in a fixed order: read the header, clear what the
 * last cartridge left, copy the fields, choose the chips, build the map, then apply the game
 * fixes. Later steps read what earlier ones stored in `settings` and `memory_map`. The caller must
 * have set `memory_map.hirom`, `lorom` and `rom_size` beforehand, as they are read here and not
 * worked out.
 */
#include "cartridge/cartridge_setup.h"

#include <algorithm>
#include <string_view>

#include "cartridge/cartridge_header.h"
#include "cartridge/game_fixes.h"
#include "cartridge/map_builders.h"
#include "cartridge/rom_information.h"
#include "chips/dsp1/dsp1.h"
#include "chips/sdd1/sdd1.h"
#include "core/cpu.h"
#include "core/memory_map.h"
#include "core/settings.h"
#include "sa1/sa1.h"
#include "sound/apu.h"

namespace {

constexpr uint8_t FIRST_PAL_REGION = 2;
constexpr unsigned SUPERFX_SRAM_SIZE = 16;
constexpr unsigned ADDON_SRAM_SIZE = 3;

// LoROM cartridges whose boards are wired in ways of their own.
constexpr struct {
    // Compared as a prefix of the raw, untrimmed name, so the two blanks after DEZAEMON keep out a
    // longer title that goes on with another word.
    std::string_view title;
    void (*build)();
} unusual_boards[] = {
    {"SOUND NOVEL-TCOOL", map_build_lorom_high_2mb},
    {"DERBY STALLION 96", map_build_lorom_high_2mb},
    {"THOROUGHBRED BREEDER3", map_build_lorom_upper_2mb},
    {"RPG-TCOOL 2", map_build_lorom_upper_2mb},
    {"DEZAEMON  ", map_build_lorom_mirrored},
};

CartridgeHeader header_at(uint32_t base) {
    return header_read({memory_map.rom, ROM_AREA_SIZE}, base);
}

// All that would outlive a reset. To change cartridges, one switches the console off.
void forget_previous_cartridge() {
    cpu_registers = {};
    cpu_state = {};
    game_fixes = {};
    sa1_state = {};
    sdd1_log = {};
    dsp1_power_on();
    std::fill_n(memory_map.arena + WINDOW_RAM_POSITION, WINDOW_RAM_SIZE, 0);
    memory_map.bwram = SRAM_POSITION;
    // `rom_allow_joypad_only`, `detect_chips` and the game fixes switch some of these off, so the
    // defaults are put back before they run.
    settings.allow_mode0 = settings.allow_mode0_default;
    settings.allow_modes23 = settings.allow_modes23_default;
    settings.allow_mode4 = settings.allow_mode4_default;
    settings.idle_loop_skip = settings.idle_loop_skip_default;
    sound_cpu.cycle_scale = DEFAULT_SOUND_CYCLE_SCALE;
}

void copy_header(const CartridgeHeader& header) {
    // For a name of nothing but blanks the search gives npos, and npos + 1 wraps to 0, which
    // leaves an empty string.
    memory_map.rom_name = header.name.substr(0, header.name.find_last_not_of(' ') + 1);
    memory_map.rom_id = header.game_code;
    memory_map.company = header.company;
    memory_map.map_mode = header.map_mode;
    memory_map.rom_type = header.type;
    memory_map.rom_size_code = header.rom_size_code;
    memory_map.sram_size = header.sram_size_code;
    memory_map.rom_checksum = header.checksum;
    memory_map.rom_complement = header.complement;
}

void detect_chips(const CartridgeHeader& header) {
    const uint8_t chip = type_chip(header.type);
    const uint8_t contents = type_contents(header.type);
    const bool has_dsp1 = chip == CHIP_DSP1 && contents >= CONTENTS_WITH_CHIP;
    // Contents of exactly 3 do not count here; a type of 0x34 with map byte 0x23 does.
    const bool has_sa1 =
        chip == CHIP_SA1 && contents > CONTENTS_WITH_CHIP && map_layout(header.map_mode) == MAP_SA1;
    const bool has_c4 = chip == CHIP_CUSTOM && (header.name.starts_with("MEGAMAN X") ||
                                                header.name.starts_with("ROCKMAN X"));
    const bool lorom = memory_map.lorom;

    settings.dsp1 = settings.force_dsp1 || (has_dsp1 && !settings.force_no_dsp1);
    // When the header names the chip, the option against it decides; when it does not, the option
    // in favour does. For the DSP-1 above, forcing it on beats forcing it off.
    settings.sdd1 = chip == CHIP_SDD1 ? !settings.force_no_sdd1 : settings.force_sdd1;
    settings.c4 = lorom && (has_c4 ? !settings.force_no_c4 : settings.force_c4);
    settings.superfx =
        lorom && (chip == CHIP_SUPERFX ? !settings.force_no_superfx : settings.force_superfx);
    // Depends on `settings.superfx` from the step above, so the two are never both on.
    settings.sa1 =
        lorom && !settings.superfx && (settings.force_sa1 || (has_sa1 && !settings.force_no_sa1));
    if (settings.superfx || settings.sa1) {
        settings.dsp1 = settings.c4 = settings.sdd1 = settings.allow_mode0 = false;
    }
}

// False when the title is not that of such a board.
bool build_unusual_board(const CartridgeHeader& header) {
    for (const auto& board : unusual_boards) {
        if (!header.name.starts_with(board.title)) continue;
        settings.dsp1 = false;
        board.build();
        return true;
    }
    if (!header.name.starts_with("ADD-ON BASE CASSETE")) return false;
    settings.dsp1 = false;
    rom_allow_joypad_only();
    map_build_lorom_addon();
    // Replaces the header's code; `rom_init_cartridge` later hands it to `rom_set_sram_size`,
    // which derives the mask.
    memory_map.sram_size = ADDON_SRAM_SIZE;
    return true;
}

// The first match wins, so the order is the priority: RAM banks, SuperFX, SA-1, ExHiROM, boards
// known by title, linear LoROM, and last the plain layouts.
void build_map(const CartridgeHeader& header, bool exhirom_reordered) {
    const uint8_t layout = map_layout(header.map_mode);
    if (memory_map.hirom && settings.hirom_ram_banks) return map_build_hirom_ram_banks();
    if (settings.superfx) return map_build_superfx();
    if (settings.sa1) return map_build_sa1();
    if (map_is_exhirom(header.map_mode, memory_map.rom_size)) {
        return map_build_exhirom(exhirom_reordered);
    }
    if (memory_map.lorom && build_unusual_board(header)) return;
    // One game has this map byte on an ordinary board.
    if (layout == MAP_LOROM_LINEAR && !header.name.starts_with("Super Street Fighter")) {
        return map_build_lorom_linear();
    }
    return memory_map.hirom ? map_build_hirom() : map_build_lorom();
}

void make_printable(std::string& text) {
    std::ranges::replace_if(
        text, [](char character) { return !is_printable(character); }, '?');
}

}  // namespace

void rom_init_cartridge(bool exhirom_reordered) {
    const CartridgeHeader header = header_at(memory_map.hirom ? HIROM_HEADER : LOROM_HEADER);
    forget_previous_cartridge();
    copy_header(header);
    detect_chips(header);
    build_map(header, exhirom_reordered);
    const bool checksum_good = rom_checksum_is_good();  // before the fixes patch the image
    // `force_ntsc` beats both `force_pal` and the region. A game fix may still change the result
    // below.
    rom_set_tv_system(!settings.force_ntsc &&
                      (settings.force_pal || header.region >= FIRST_PAL_REGION));
    rom_set_sram_size(settings.superfx ? SUPERFX_SRAM_SIZE : memory_map.sram_size);
    rom_apply_game_fixes();

    // The fixes match titles and codes by raw bytes, so replacing characters has to wait until
    // they are done.
    make_printable(memory_map.rom_name);
    make_printable(memory_map.rom_id);
    make_printable(memory_map.company);
    rom_compose_information_line(checksum_good);
}

void rom_set_tv_system(bool pal) {
    settings.pal = pal;
    settings.frame_time = pal ? settings.frame_time_pal : settings.frame_time_ntsc;
    memory_map.frame_rate = pal ? 50 : 60;
}

void rom_set_sram_size(unsigned code) {
    memory_map.sram_size = static_cast<uint8_t>(code);
    // Code 0 skips the subtraction, since 0 - 1 would wrap to a mask of all ones.
    memory_map.sram_mask = code == 0 ? 0 : offset_of(map_sram_length() - 1);
}

// Stays in force until the next cartridge is set up, when the defaults return.
void rom_allow_joypad_only() {
    settings.allow_mode0 = settings.allow_modes23 = settings.allow_mode4 = false;
}
