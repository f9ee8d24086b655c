/*
 * Adjusts settings and emulator state for cartridges recognised by title, game code or maker. The
 * tables list the games that need a change, and the `fix_` functions look the loaded cartridge up
 * in them. Some fixes store a value for each cartridge either way; others touch it for listed
 * games alone, and count on `rom_init_cartridge` having restored the default first.
 */
#include "cartridge/game_fixes.h"

#include "cartridge/cartridge_header.h"
#include "cartridge/cartridge_setup.h"
#include "cartridge/game_keys.h"
#include "core/cpu.h"
#include "core/settings.h"
#include "sound/apu.h"

namespace {

// Titles in half-width katakana are written as their bytes.

constexpr GameKey joypad_only[] = {
    title("TETRIS&Dr.MARIO"),
    title("JIGSAW PARTY"),
    title("SUPER PICROSS"),
    title("KIRBY NO KIRA KIZZU"),
    title("BLOCK"),
    title_start("SUPER BOMBLISS"),
    code("ABOJ"),
};

// These have loops that look idle and are not.
constexpr GameKey never_idle[] = {
    title("EARTHWORM JIM 2"), title("PRIMAL RAGE"),  title("CLAY FIGHTER"), title("ClayFighter 2"),
    title("WeaponLord"),      title_start("MADDEN"), title_start("NHL"),
};

// These lose step with a sound CPU of the usual speed. Its cycle is given in master cycles.
constexpr int32_t FASTEST_SOUND_CYCLE = 13;
// A code matches as a prefix, so "JG" takes in any code that begins with it, while the blanks in
// "CQ  " must be there.
constexpr GameKey fastest_sound_cpu[] = {code("CQ  "), code("JG"), title("GAIA GENSOUKI 1 JPN")};

constexpr int32_t FAST_SOUND_CYCLE = 15;
constexpr GameKey pachinko = title_start("LETs PACHINKO(");
constexpr GameKey fast_sound_cpu[] = {
    code("AVCJ"),
    code("ARF"),
    code("ATV"),
    code("AQT"),
    code("E9 "),
    code("APR"),
    code("A4B"),
    code("Y7 "),
    code("Y9 "),
    code("APB"),
    title_start("ActRaiser"),
    title("SOULBLAZER - 1 USA"),
    title("SOULBLADER - 1"),
    title("SLAP STICK 1 JPN"),
    title("DARK KINGDOM"),
    title("ZAN3 SFC"),
    title("HIOUDEN"),
    title("\xC3\xDD\xBC\xC9\xB3\xC0"),
    title("FORTUNE QUEST"),
    title("FISHING TO BASSING"),
    title("OHMONO BLACKBASS"),
    title_start("TokyoDome '95Battle 7"),
    title_start("Parlor", "A0"),
    title("HEIWA Parlor!Mini8", "A0"),
    title_start("SANKYO Fever! \xCC\xA8\xB0\xCA\xDE\xB0!", "A0"),
    pachinko,
};

// These need the fast sound CPU as well.
constexpr GameKey latch_rewinds_counter[] = {
    title_start("SWORD WORLD SFC"),
    title("SFC \xB6\xD2\xDD\xD7\xB2\xC0\xDE\xB0"),
};

constexpr GameKey zeroed_sound_ram[] = {
    title("\xB7\xAD\xB3\xD4\xB8\xA5\xD2\xB6\xDE\xD0\xC3\xDD\xBE\xB2"),
    title("KENTOUOU WORLDCHAMPIO"),
    title("TKO SUPERCHAMPIONSHIP"),
    title("TKO SUPER CHAMPIONSHI"),
    title("IHATOVO STORY"),
    title("WANDERERS FROM YS"),
    title("SUPER GENTYOUHISHI"),
    code("APB"),
};

constexpr GameKey random_sound_ports[] = {
    title("\xBD\xB0\xCA\xDF\xB0\xCC\xA7\xD0\xBD\xC0"),
    title("\xBD\xB0\xCA\xDF\xB0\xCC\xA7\xD0\xBD\xC0 2"),
    title("ZENKI TENCHIMEIDOU"),
    title("GANBA LEAGUE"),
};

// These work alongside the SuperFX, instead of waiting for it to stop.
constexpr GameKey budgeted_superfx[] = {
    title("STAR FOX"),   title("STAR WING"),     title("FX SKIING NINTENDO 96"),
    title("DIRT RACER"), title("Stunt Race FX"),
};

constexpr GameKey plain_mode2[] = {code("AWVP"), code("AWVE"), code("AWVJ"), code("ATQP")};

constexpr struct {
    GameKey game;
    int32_t cycles_per_line;
    bool overrides_option;  // holds even when the player has chosen to shorten the lines
} line_lengths[] = {
    {code("ASRJ"), 1299, false},
    {code("A3R"), 1409, true},
    {code("AJE"), 1409, true},
    {code("A3M"), 1504, false},
    {title("\xBD\xDA\xB2\xD4\xB0\xBD\xDE"), 1381, false},
    {code("A9D"), 1504, false},
};

void fix_timing() {
    cpu_state.nmi_delay_reload = game_is(title("CACOMA KNIGHT")) ? 25 : 4;
    // Can only switch the skipping off; where the default is off already, it stays off.
    if (game_is_among(never_idle)) settings.idle_loop_skip = false;
    settings.superfx_budget = game_is_among(budgeted_superfx);
    // Overrides the PAL timing that the region byte may have led to, unless PAL is forced.
    if (game_is(pachinko) && !settings.force_pal) rom_set_tv_system(false);

    // Multiplied before dividing, because 90 / 100 in whole numbers would be 0.
    int32_t cycles = settings.cycles_percent * MASTER_CYCLES_PER_LINE / 100;
    for (const auto& line : line_lengths) {
        // At 90 percent, "A3R" still gets 1409, while "ASRJ" keeps the length worked out from the
        // percentage.
        if (game_is(line.game) && (line.overrides_option || settings.cycles_percent == 100)) {
            cycles = line.cycles_per_line;
        }
    }
    settings_set_cycles_per_line(cycles);
}

void fix_sound() {
    if (game_is_among(fastest_sound_cpu)) sound_cpu.cycle_scale = FASTEST_SOUND_CYCLE;
    // The latch games are looked up here as well as in `fix_registers`. Unlisted games keep the
    // scale that `forget_previous_cartridge` set.
    if (game_is_among(fast_sound_cpu) || game_is_among(latch_rewinds_counter)) {
        sound_cpu.cycle_scale = FAST_SOUND_CYCLE;
    }
    settings.sound_ram_fill_byte = game_is_among(zeroed_sound_ram) ? 0x00 : 0xFF;
    game_fixes.random_ports_line0 = game_is_among(random_sound_ports);
    game_fixes.envelope_height_reading = game_is(title("FURAI NO SIREN"));
}

void fix_picture() {
    // All three are assigned on each load, so no picture setting of an earlier game is left.
    settings.opt_line_offset = game_is(title("STRIKE GUNNER")) ? 7 : 0;
    settings.mode7_wrap_2048 = game_is(title("DEZAEMON"));
    settings.mode2_plain_bg = game_is_among(plain_mode2);
}

void fix_registers() {
    if (game_is_among(joypad_only)) rom_allow_joypad_only();
    game_fixes.hv_latch_phase_reset = game_is_among(latch_rewinds_counter);
    game_fixes.read_4200_as_4212 = game_is(title_start("SHIEN THE BLADE CHASE"));
    game_fixes.ignore_late_virq = game_is(title("UMIHARAKAWASE"));
}

void fix_battery_ram() {
    // Goes by the high nibble alone: a type of 0x55 gives 5, the S-RTC. `sram_save` makes room for
    // the clock's tail in the file when this is set.
    settings.srtc = type_chip(memory_map.rom_type) == CHIP_SRTC;
    // Goes through the setter so that the address mask follows the new size.
    if (game_is(title("HITOMI3"))) rom_set_sram_size(1);
    // `sram_clear` fills with this byte, so it has to be set before the battery RAM is cleared for
    // this game.
    if (game_is(title("goemon 4"))) game_fixes.sram_fill = 0;
}

}  // namespace

void rom_apply_game_fixes() {
    fix_timing();
    fix_sound();
    fix_picture();
    fix_registers();
    fix_battery_ram();
    // Can rebuild or alter the memory map, so it comes before the step that looks up an address in
    // one.
    rom_apply_memory_fixes();
    rom_set_sa1_idle_loop();
}
