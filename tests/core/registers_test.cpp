// The CPU's and the picture unit's registers, and their data ports.
#include <gmock/gmock.h>

#include "core/core_test.h"
#include "core/host.h"
#include "core/joypads.h"
#include "sound/apu.h"

namespace {

using Registers = CoreTest;

// A reset refills work RAM with 0x55 and clears video RAM but keeps the cartridge's save RAM. Each
// is changed first, and the screen switched on, so that a reset which left them alone would fail.
// Address 0x4380 lies past the eighth DMA channel, so both bytes read there are the address's own
// high byte, 0x43.
TEST_F(Registers, ResetGivesThePowerOnState) {
    mem_write_byte(1, 0x7F0000);
    write(INIDISP, {0x0F});
    write(VMDATAL, {1});
    memory_map.sram[0] = 0x42;
    system_reset();
    EXPECT_THAT(get(0x7F0000, 0x100), testing::Each(0x55));
    EXPECT_EQ(memory_map.vram[0], 0);
    EXPECT_EQ(memory_map.sram[0], 0x42);
    EXPECT_TRUE(ppu.forced_blank);
    EXPECT_EQ(ppu.cgram[255], 28 | 28 << 5 | 16 << 10);
    EXPECT_EQ(cpu_registers.pc, START);
    EXPECT_EQ(cpu_registers.p, 0x134);
    EXPECT_EQ(mem_read_word(0x437A), 0xFFFF);
    EXPECT_EQ(mem_read_word(0x4380), 0x4343);
}

TEST_F(Registers, MultiplyAndDivide) {
    // The word write reaches two registers: its low byte is the multiplicand, and its high byte,
    // landing in WRMPYB, starts the multiplication.
    mem_write_word(0xFFFF, WRMPYA);
    EXPECT_EQ(mem_read_word(RDMPYL), 255 * 255);

    // 1000 / 7 is 142 with 6 left over, and the remainder appears where products do. Division by
    // zero gives a quotient of 0xFFFF and leaves the dividend as the remainder.
    mem_write_word(1000, WRDIVL);
    write(WRDIVB, {7});
    EXPECT_EQ(mem_read_word(RDDIVL), 142);
    EXPECT_EQ(mem_read_word(RDMPYL), 6);
    write(WRDIVB, {0});
    EXPECT_EQ(mem_read_word(RDDIVL), 0xFFFF);
    EXPECT_EQ(mem_read_word(RDMPYL), 1000);

    // M7A is built from two writes, low byte first, while the product uses only the last byte
    // written to M7B, so 0x77 drops out. The result is a signed 24-bit number, here -100000.
    write(M7A, {0x18, 0xFC});  // -1000
    write(M7B, {0x77, 100});
    EXPECT_EQ(mem_read_word(MPYL) | mem_read_byte(MPYH) << 16, 0x1000000 - 100000);
}

TEST_F(Registers, AMultiplyLeavesItsMultiplierWhereTheQuotientWas) {
    const struct {
        uint8_t multiplicand, multiplier;
    } cases[] = {{0xFF, 0xFF}, {0x12, 0x00}, {0x00, 0x80}};
    for (const auto& c : cases) {
        // The division leaves 142 in the quotient, so a multiplication that did not touch it would
        // show, even with a multiplier of 0.
        mem_write_word(1000, WRDIVL);
        write(WRDIVB, {7});
        write(WRMPYA, {c.multiplicand});
        write(WRMPYB, {c.multiplier});
        EXPECT_EQ(mem_read_word(RDDIVL), c.multiplier) << +c.multiplicand;
        EXPECT_EQ(mem_read_word(RDMPYL), c.multiplicand * c.multiplier) << +c.multiplicand;
    }
}

TEST_F(Registers, StatusFollowsTheBeam) {
    const struct {
        int32_t line, cycles;
        uint8_t status;
    } cases[] = {{224, 0, 0x02}, {224, 1024, 0x42}, {225, 0, 0x83}, {227, 0, 0x83}, {228, 0, 0x82}};
    for (const auto& c : cases) {
        cpu_state.scan_line = c.line;
        cpu_state.cycles = c.cycles;
        EXPECT_EQ(io_read_cpu(HVBJOY), c.status) << c.line;
    }

    cpu_state.scan_line = 260;
    cpu_state.cycles = 684;
    io_read_ppu(SLHV);
    EXPECT_EQ(read(OPHCT, 3), (Bytes{171, 0, 171}));
    EXPECT_EQ(read(OPVCT, 2), (Bytes{4, 1}));
    read(STAT78, 1);
    EXPECT_EQ(mem_read_byte(OPHCT), 171) << "rewound to the low byte";

    EXPECT_EQ(mem_read_byte(STAT77), 0x01) << "the first picture chip's version";
    game_fixes.stat77 = 0xFF;
    EXPECT_EQ(mem_read_byte(STAT77), 0xF1);
    game_fixes.stat77 = 0;

    // The frame's vertical blank sets bit 7, and the first read clears it.
    frame_run();
    EXPECT_EQ(read(RDNMI, 2), (Bytes{0xC2, 0x42}));
}

// Bits that these registers do not drive keep what the bus last carried: the high byte of the
// register's address, 0x42. RDNMI's low bits hold the CPU's version, 2, on every read.
TEST_F(Registers, StatusRegistersLeaveTheirUndrivenBitsToTheBus) {
    frame_run();
    irq_raise(IRQ_V_TIMER);
    // The word read takes in TIMEUP, the next register, as its high byte. Reading clears the top
    // bit of both, hence 0x4242 the second time.
    EXPECT_EQ(mem_read_word(RDNMI), 0xC2C2);
    EXPECT_EQ(mem_read_word(RDNMI), 0x4242);
    EXPECT_EQ(mem_read_byte(0x800000 + RDNMI), 0x42);

    // BIT copies bits 7 and 6 of its operand to the negative and overflow flags. Memory must be 8
    // bits wide here, or they would come from the register after RDNMI.
    constexpr uint8_t BIT_ABS = 0x2C;
    start({BIT_ABS, low_byte(RDNMI), high_byte(RDNMI)}, {.p = FLAG_MEMORY_8, .s = 0x1FF});
    step();
    EXPECT_EQ(cpu_registers.p & (FLAG_NEGATIVE | FLAG_OVERFLOW), FLAG_OVERFLOW);
}

TEST_F(Registers, TheFieldBitTogglesAtEveryFrame) {
    start({0x80, 0xFE});  // BRA to itself
    Bytes fields;
    for (int frame = 0; frame < 4; ++frame) {
        frame_run();
        fields.push_back(mem_read_byte(STAT78) & 0x80);
    }
    EXPECT_EQ(fields, (Bytes{0x80, 0x00, 0x80, 0x00}));
}

TEST_F(Registers, APadShiftsOutItsButtonsThenOneOneThenZeros) {
    // Up and Down cannot be held together on a real pad, and Down is dropped: the sixth bit read
    // is 0. After twelve buttons and four zeros comes the single 1.
    shell_joypad_word = BUTTON_B | BUTTON_UP | BUTTON_DOWN | BUTTON_R;
    io_joypad_latch();
    write(JOYSER0, {1, 0});
    EXPECT_EQ(read(JOYSER0, 18), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
    // More than 256 reads, so a position that wrapped round in a byte would bring the buttons
    // back.
    EXPECT_THAT(read(JOYSER0, 600), testing::Each(0));
    EXPECT_THAT(read(JOYSER1, 32), testing::Each(0));

    write(NMITIMEN, {NMITIMEN_AUTO_JOYPAD});
    io_joypad_latch();
    EXPECT_EQ(mem_read_word(JOY1L), BUTTON_B | BUTTON_UP | BUTTON_R);
    EXPECT_EQ(read(JOYSER0, 2), (Bytes{1, 0})) << "the buttons have been shifted out already";
}

TEST_F(Registers, WhileTheStrobeIsHeldEveryReadGivesButtonBAsItIsHeld) {
    shell_joypad_word = BUTTON_B | BUTTON_Y;
    ppu_runtime.joypads[1] = BUTTON_B;  // pad 2
    write(JOYSER0, {1});
    EXPECT_EQ(read(JOYSER0, 3), (Bytes{1, 1, 1}));
    EXPECT_EQ(read(JOYSER1, 3), (Bytes{1, 1, 1}));
    // No latch follows this change, so the 0 shows that a strobed read looks at the button itself.
    shell_joypad_word = BUTTON_Y;
    EXPECT_EQ(read(JOYSER0, 1), (Bytes{0})) << "let go";

    io_joypad_latch();
    write(JOYSER0, {0});
    EXPECT_EQ(read(JOYSER0, 2), (Bytes{0, 1})) << "B and Y: the reads stayed at the first bit";
}

TEST_F(Registers, AJoypadLeavesPortOnesSecondLineUndriven) {
    shell_joypad_word = BUTTON_B | BUTTON_R;
    ppu_runtime.joypads[3] = 0x1234;  // what the second pair of a multitap would give as pad 4
    write(NMITIMEN, {NMITIMEN_AUTO_JOYPAD});
    // Bit 7 of WRIO selects the multitap's pair. Only 0x7F clears it, and only then does pad 4's
    // word appear in JOY3.
    const struct {
        uint8_t wrio;
        uint16_t joy3;
    } cases[] = {{0x80, 0x0000}, {0xFF, 0x0000}, {0x7F, 0x1234}};
    for (const auto& c : cases) {
        write(WRIO, {c.wrio});
        io_joypad_latch();
        EXPECT_EQ(mem_read_word(JOY1L), BUTTON_B | BUTTON_R) << +c.wrio;
        EXPECT_EQ(mem_read_word(JOY3L), c.joy3) << +c.wrio;
    }
}

TEST_F(Registers, ControllersCycleThroughWhatTheGameAllows) {
    const auto next = [] {
        io_cycle_controller();
        return ppu_runtime.controller_mode;
    };
    EXPECT_EQ(next(), 1);
    settings.allow_modes23 = settings.allow_mode0 = true;
    // Braced initializers are evaluated from left to right, so the results stand in the order of
    // the calls.
    EXPECT_EQ((Bytes{next(), next(), next(), next()}), (Bytes{2, 3, 0, 1}));
}

TEST_F(Registers, TheVramPortStepsRemapsAndWraps) {
    // The low two bits of VMAIN choose a step of 1, 32 or 128 words. Bits 2 and 3 rotate the low
    // 8, 9 or 10 address bits left by three: with 0x88, 0x203F becomes 0x21F8, and the next
    // address, 0x2040, becomes 0x2001.
    const struct {
        uint8_t vmain;
        uint16_t address;
        uint32_t first_word, second_word;
    } cases[] = {
        {0x80, 0x7FFF, 0x7FFF, 0x0000}, {0x81, 0x0100, 0x0100, 0x0120},
        {0x83, 0x0200, 0x0200, 0x0280}, {0x84, 0x1001, 0x1008, 0x1010},
        {0x88, 0x203F, 0x21F8, 0x2001}, {0x8C, 0x307F, 0x33F8, 0x3001},
    };
    for (const auto& c : cases) {
        write(VMAIN, {c.vmain});
        mem_write_word(c.address, VMADDL);
        ppu_runtime.tile_state_4bpp.fill(TILE_BLANK);
        mem_write_word(0x2211, VMDATAL);
        mem_write_word(0x4433, VMDATAL);
        EXPECT_EQ(vram(2 * c.first_word, 2), (Bytes{0x11, 0x22})) << +c.vmain;
        EXPECT_EQ(vram(2 * c.second_word, 2), (Bytes{0x33, 0x44})) << +c.vmain;
        // A tile of four bits per pixel takes 32 bytes, or 16 words. Writing any of them must mark
        // its decoded copy stale.
        EXPECT_EQ(ppu_runtime.tile_state_4bpp[c.second_word / 16], TILE_STALE);
    }
}

TEST_F(Registers, VramReadsRepeatTheirFirstWord) {
    mem_write_word(0x1000, VMADDL);
    write(VMDATAL, {1, 2, 3});
    // Setting the address already fetches a word. The first read hands that out and fetches the
    // same word again before the address moves on.
    mem_write_word(0x1000, VMADDL);
    EXPECT_EQ(read(RDVRAML, 4), (Bytes{1, 1, 2, 3}));
}

TEST_F(Registers, ThePaletteIsScaledByTheBrightness) {
    write(INIDISP, {0x0F});
    write(CGADD, {255});
    // The colours are 0x801F, whose unused top bit is lost, and 0x7FE0, which lands in entry 0
    // because the index wraps after 255. In the table green has six bits, so 31 becomes 62.
    write(CGDATA, {0x1F, 0x80, 0xE0, 0x7F});
    EXPECT_EQ(ppu_runtime.colour_table[255], 0xF800);
    EXPECT_EQ(ppu_runtime.colour_table[0], 0x07DF);
    write(CGADD, {255});
    EXPECT_EQ(read(RDCGRAM, 4), (Bytes{0x1F, 0x00, 0xE0, 0x7F}));

    write(INIDISP, {0x08});
    EXPECT_EQ(ppu_runtime.colour_table[255], 17 << 11);  // 31 * 8 / 15 = 16.53
}

TEST_F(Registers, OamIsDecodedAsItIsWritten) {
    // The port counts in words and a sprite has two, so sprite 5 starts at word 10. Word 0x100
    // opens the table of two extra bits per sprite; sprite 5's are bits 2 and 3 of its second
    // byte, the ninth bit of x (0xF0 - 256 = -16) and the size.
    mem_write_word(2 * 5, OAMADDL);
    write(OAMDATA, {0xF0, 0x20, 0x34, 0b1010'1101});
    mem_write_word(0x100, OAMADDL);
    write(OAMDATA, {0x00, 0b0000'1100});
    const SpriteRegisters& s = ppu.obj[5];
    EXPECT_EQ(std::tuple(s.x, s.y, s.name, s.palette, s.priority, s.hflip, s.vflip, s.big),
              std::tuple(-16, 0x20, 0x134, 6, 2, false, true, true));

    mem_write_word(0x10F, OAMADDL);
    write(OAMDATA, {1, 2, 3});
    mem_write_word(0x10F, OAMADDL);
    EXPECT_EQ(read(RDOAM, 3), (Bytes{1, 2, 0})) << "writes stop at the end, and reads wrap";
}

TEST_F(Registers, OnlyWritesThatChangeThePictureDrawThePendingLines) {
    // The order matters: repeating TM's value changes nothing, and the first byte to CGDATA or
    // OAMDATA only waits for the second.
    const struct {
        uint16_t address;
        uint8_t value;
        bool draws;
    } cases[] = {
        {TM, 0x01, true},      {TM, 0x01, false},      {BG1HOFS, 0x05, false},
        {M7A, 0x05, false},    {VMDATAL, 0x05, false}, {CGDATA, 0x00, false},
        {CGDATA, 0x05, true},  {OAMDATA, 0x00, false}, {OAMDATA, 0x05, true},
        {COLDATA, 0xE1, true}, {SETINI, 0x04, false},
    };
    for (const auto& c : cases) {
        // One line is left waiting before each write; drawing it moves the start up to 1.
        ppu_runtime.pending_start = 0;
        ppu_runtime.pending_end = 1;
        write(c.address, {c.value});
        EXPECT_EQ(ppu_runtime.pending_start == 1, c.draws) << std::hex << c.address;
    }
}

TEST_F(Registers, TheWorkRamPortWraps) {
    mem_write_word(0xFFFF, WMADDL);
    // Only the lowest bit of WMADDH counts, giving 0x1FFFF, the last byte of work RAM. The 2
    // therefore goes to its start, which the word read sees through the mirror at 0x800000.
    write(WMADDH, {0xFF});
    write(WMDATA, {1, 2});
    EXPECT_EQ(mem_read_word(0x7FFFFF), 0x0201);
    EXPECT_EQ(mem_read_byte(WMDATA), 0x55);
}

TEST_F(Registers, TheSoundCpuCatchesUpBeforeItsPortsAreRead) {
    cpu_state.cycles = 100000;  // time enough for its boot program to report
    // The four ports repeat every four addresses, so this reads ports 0 and 1, and the write below
    // reaches port 1.
    EXPECT_EQ(mem_read_word(APUIO0 + 0x3C), 0xBBAA);
    write(APUIO0 + 5, {0x77});
    EXPECT_EQ(sound_cpu.ram[SOUND_PORTS + 1], 0x77);
}

}  // namespace
