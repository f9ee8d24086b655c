/*
 * Inserts cartridges whose headers carry a particular title, code, maker or map mode, and reads
 * back the settings and machine state that the load leaves. Games follow one another in the same
 * machine, so a fix that outlives its game shows up in the next. The fixes covered range from
 * timing values and flags to memory contents, SA-1 idle loop addresses and patched ROM bytes.
 */
#include <functional>

#include "cartridge/loader_test.h"
#include "core/cpu.h"
#include "sa1/sa1.h"
#include "sound/apu.h"

namespace {

using GameFixes = MachineTest;

TEST_F(GameFixes, EachHoldsForItsGameAndNotForTheNext) {
    // With the default at 1, the 0 expected for ABOJ can come only from its fix.
    settings.allow_mode4_default = true;
    // `value` is a function because it is read twice, once with the game inserted and once with
    // its successor; `fixed` and `usual` are the two answers.
    const struct {
        CartridgeRecipe game;
        std::function<int()> value;
        int fixed, usual;
    } cases[] = {
        {{.title = "STRIKE GUNNER"}, [] { return settings.opt_line_offset; }, 7, 0},
        {{.title = "CACOMA KNIGHT"}, [] { return cpu_state.nmi_delay_reload; }, 25, 4},
        {{.game_code = "ABOJ"}, [] { return settings.allow_mode4; }, 0, 1},
        {{.title = "NHL '94"}, [] { return settings.idle_loop_skip; }, 0, 1},
        {{.game_code = "JG  "}, [] { return sound_cpu.cycle_scale; }, 13, 21},
        {{.title = "STAR WING"}, [] { return settings.superfx_budget; }, 1, 0},
        {{.title = "DEZAEMON"}, [] { return settings.mode7_wrap_2048; }, 1, 0},
        {{.game_code = "A3ME"}, [] { return settings.hblank_start; }, 1125, 1024},
        {{.game_code = "AWVE"}, [] { return settings.mode2_plain_bg; }, 1, 0},
        {{.game_code = "APBE"}, [] { return settings.sound_ram_fill_byte; }, 0, 0xFF},
        {{.title = "SWORD WORLD SFC2"}, [] { return game_fixes.hv_latch_phase_reset; }, 1, 0},
        {{.title = "SHIEN THE BLADE CHASE"}, [] { return game_fixes.read_4200_as_4212; }, 1, 0},
        {{.title = "UMIHARAKAWASE"}, [] { return game_fixes.ignore_late_virq; }, 1, 0},
        {{.title = "GANBA LEAGUE"}, [] { return game_fixes.random_ports_line0; }, 1, 0},
        {{.title = "FURAI NO SIREN"}, [] { return game_fixes.envelope_height_reading; }, 1, 0},
        {{.title = "HITOMI3"}, [] { return memory_map.sram_mask; }, 0x7FF, 0},
        {{.title = "goemon 4"}, [] { return memory_map.sram[0]; }, 0, 0x60},
        {{.title = "LETs PACHINKO(2)", .region = 2}, [] { return memory_map.frame_rate; }, 60, 50},
        {{.title = "SFX \xC5\xB2\xC4\xB6\xDE\xDD\xC0\xDE\xD1\xD3\xC9\xB6\xDE\xC0\x3F\x31"},
         [] { return memory_map.arena[resolve(memory_map.read_map, 0x006B19)]; },
         0x4B,
         0},
    };
    for (const auto& c : cases) {
        insert(c.game);
        EXPECT_EQ(c.value(), c.fixed) << c.game.title << " " << c.game.game_code;
        // Region 2 gives the successor 50 frames a second, which tells it from LETs PACHINKO(2),
        // held at 60 although its header names the same region.
        insert({.region = 2});
        EXPECT_EQ(c.value(), c.usual) << c.game.title << " " << c.game.game_code;
    }
}

TEST_F(GameFixes, KeysMatchWholeOrByTheirStart) {
    // A pair is a header and whether its fix should apply. Trailing zeros do not spoil a title,
    // but " 2" behind HIOUDEN does, and so does another map mode or maker. Where the key has a
    // space in the game code, as in "E9 J", a letter there is a mismatch.
    const std::pair<CartridgeRecipe, bool> cases[] = {
        {{.title = "HIOUDEN"}, true},
        {{.title = std::string("HIOUDEN\0\0", 9)}, true},
        {{.title = "HIOUDEN 2"}, false},
        {{.title = "HIOUDEN", .map_mode = 0x30}, false},
        {{.title = "ActRaiser-2 USA", .map_mode = 0x30}, true},
        {{.title = "\xC3\xDD\xBC\xC9\xB3\xC0"}, true},
        {{.title = "??????"}, false},
        {{.title = "Parlor!Mini 3", .company = "A0"}, true},
        {{.title = "Parlor!Mini 3", .company = "A1"}, false},
        {{.game_code = "E9 J"}, true},
        {{.game_code = "E9AJ"}, false},
        {{.title = "GAIA GENSOUKI 1 JPN", .game_code = "AVCJ"}, true},
    };
    for (const auto& [game, matches] : cases) {
        insert(game);
        // 15 is the scale these fixes set and 21 the usual one, so a row that should not match
        // also proves that the match before it was undone.
        EXPECT_EQ(sound_cpu.cycle_scale, matches ? 15 : 21) << game.title << " " << game.game_code;
    }
}

TEST_F(GameFixes, MostLineLengthsYieldToThePlayersOption) {
    const struct {
        const char* code;
        int32_t percent, cycles;
    } cases[] = {{"ASRJ", 100, 1299}, {"ASRJ", 90, 1231}, {"A3RE", 90, 1409}, {"TEST", 70, 957}};
    // ASRJ has 1299 cycles of its own at 100 percent but gives way to the option at 90, where 1231
    // is the same rate per percent as the 957 of TEST at 70. A3RE keeps its 1409 even at 90.
    for (const auto& c : cases) {
        settings.cycles_percent = c.percent;
        insert({.game_code = c.code});
        EXPECT_EQ(settings.cycles_per_line, c.cycles) << c.code << " " << c.percent;
    }
}

TEST_F(GameFixes, TheSa1sIdleLoopIsFoundThroughItsOwnMap) {
    const struct {
        const char* code;
        // Positions within the emulator's memory, not SA-1 addresses: the wait may lie in ROM or,
        // for A3GE, in the I/O image. NOWHERE marks an unused wake address.
        Position wait, wake_1, wake_2;
    } cases[] = {
        {"AARJ", ROM_POSITION + 0x1F85A, SRAM_POSITION + 0xC64, SRAM_POSITION + 0xC66},
        {"AEVJ", ROM_POSITION + 0x7518D, IO_IMAGE_POSITION + 0x3000, NOWHERE},
        {"A3GE", IO_IMAGE_POSITION + 0x3700, IO_IMAGE_POSITION + 0x3102, NOWHERE},
        {"TEST", NOWHERE, NOWHERE, NOWHERE},
    };
    // TEST comes last so that its three NOWHEREs also show that the addresses of the game before
    // are cleared.
    for (const auto& c : cases) {
        insert({.size = MB, .game_code = c.code, .map_mode = 0x23, .type = 0x35});
        EXPECT_EQ(
            std::tie(sa1_state.wait_address, sa1_state.wake_address_1, sa1_state.wake_address_2),
            std::tie(c.wait, c.wake_1, c.wake_2))
            << c.code;
    }
}

TEST_F(GameFixes, ARomPatchChangesOnlyTheByteItExpects) {
    // The byte at 0x7497 is the one to be replaced, and 0xD4 behind it must survive. Once loaded,
    // the local copy gets the expected 0xEA, and rom_is compares the whole ROM with it, so a
    // change elsewhere would fail too.
    Bytes image = cartridge_image({.title = "SFC ODA NOBUNAGA"});
    image[0x7497] = 0x80;
    image[0x7498] = 0xD4;
    insert_image(image);
    image[0x7497] = 0xEA;
    EXPECT_TRUE(rom_is(image));
}

}  // namespace
