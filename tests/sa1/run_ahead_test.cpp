// The SA-1 runs ahead of the main CPU, yet each sees the other as if the SA-1 had run its three
// instructions after every one of the main CPU's.
#include <limits>
#include <vector>

#include "core/io_registers.h"
#include "sa1/sa1_test.h"

namespace {

constexpr uint8_t INC_DIRECT = 0xE6, INC_ABSOLUTE = 0xEE, LDA_DIRECT = 0xA5, LDA_IMMEDIATE = 0xA9,
                  LDA_ABSOLUTE = 0xAD, LDA_LONG = 0xAF, STA_DIRECT = 0x85, STA_ABSOLUTE = 0x8D,
                  STZ_ABSOLUTE = 0x9C, STA_ABSOLUTE_X = 0x9D, CMP_IMMEDIATE = 0xC9, BEQ = 0xF0,
                  BNE = 0xD0, BRA = 0x80, JMP_ABSOLUTE = 0x4C, JML = 0x5C, CLI = 0x58, RTI = 0x40;
constexpr uint8_t TO_ITSELF = 0xFE;

Bytes word(uint16_t value) {
    return {low_byte(value), high_byte(value)};
}

Bytes nops(size_t count) {
    return Bytes(count, 0xEA);
}

// The main CPU's first instruction lets the SA-1 out of reset.
const Bytes START_SA1 = Bytes{STZ_ABSOLUTE} + word(SA1_CCNT);

class Sa1RunAhead : public Sa1Test {
protected:
    static constexpr uint16_t MAIN_PROGRAM = 0x8100, MAIN_HANDLER = 0x8300;
    static constexpr uint16_t IRAM_IN_BANK_0 = SA1_IRAM;  // where the main CPU sees I-RAM
    static constexpr int32_t CYCLES = 60000;

    struct Programs {
        Bytes sa1, main, handler = {};
    };

    // Both programs in ROM, the SA-1 held in reset until the main CPU's first instruction.
    void load(const Programs& programs) {
        insert_sa1();
        put(START, programs.sa1);
        put(MAIN_PROGRAM, programs.main);
        put(MAIN_HANDLER, programs.handler);
        write(SA1_CRV, word(START));
        write(SA1_CCNT, {CCNT_RESET});
        write(SA1_SIE, {REQUEST_IRQ});
        write(SA1_CIE, {REQUEST_IRQ});
        write(SA1_SIV, word(MAIN_HANDLER));
        cpu_registers = {.pc = MAIN_PROGRAM, .p = STATUS_AT_RESET & ~FLAG_IRQ_DISABLE, .s = 0x1FF};
        mem_set_pc_base(MAIN_PROGRAM);
        cpu_state.cycles = 0;
    }

    static uint8_t counted(uint16_t iram_address) { return iram()[iram_address]; }

    // What both CPUs have made of the machine, with the SA-1 brought level first.
    static Bytes machine() {
        sa1_settle();
        set_byte(sa1_registers.p, 0, sa1_pack_p());
        const std::string registers = fields(cpu_registers) + fields(sa1_registers);
        return bytes_at(memory_map.ram, 0x400) + bytes_at(iram(), BLOCK_SIZE) +
               bytes_at(memory_map.io_image + CPU_PORTS_START, 0x10) +
               bytes_at(memory_map.sram, 0x100) + Bytes(registers.begin(), registers.end()) +
               word(cpu_state.cycles & 0xFFFF) +
               Bytes{sa1_state.executing, cpu_state.waiting_for_interrupt};
    }
};

// The SA-1 counts in I-RAM: it increments, then branches back. Before the main CPU's instruction
// n (from 0, the one that starts it), 3n SA-1 instructions have run, half of them increments,
// the first one included.
TEST_F(Sa1RunAhead, TheMainCpuFindsWhatTheSa1HasDoneBeforeEachOfItsInstructions) {
    constexpr uint8_t COUNTER = 0x10;
    const Bytes read_counter = Bytes{LDA_ABSOLUTE} + word(IRAM_IN_BANK_0 + COUNTER);
    const struct {
        size_t nops;  // before the read
        uint8_t kept_at;
    } reads[] = {{300, 0x00}, {1, 0x01}, {500, 0x02}, {64, 0x03}, {200, 0x04}};

    Bytes main = START_SA1;
    std::vector<size_t> read_at;  // the number of each reading instruction
    size_t instructions = 1;
    for (const auto& read : reads) {
        main = main + nops(read.nops) + read_counter + Bytes{STA_DIRECT, read.kept_at};
        instructions += read.nops;
        read_at.push_back(instructions);
        instructions += 2;
    }
    load({.sa1 = {INC_DIRECT, COUNTER, BRA, 0xFC}, .main = main + Bytes{BRA, TO_ITSELF}});
    cpu_run(CYCLES);

    EXPECT_TRUE(sa1_is_ahead()) << "the SA-1 never went ahead";
    for (size_t i = 0; i < read_at.size(); ++i) {
        const size_t increments = (3 * read_at[i] + 1) / 2;
        EXPECT_EQ(memory_map.ram[reads[i].kept_at], increments % 256) << "read " << i;
    }
}

// Each way that the two CPUs meet, run once with the SA-1 ahead and once in step throughout.
TEST_F(Sa1RunAhead, EachCpuSeesTheOtherAsIfTheSa1RanInStep) {
    const uint16_t REPLY = IRAM_IN_BANK_0 + 0x21, REQUEST = IRAM_IN_BANK_0 + 0x20;
    // Channel 0 copies DMA_BYTES of I-RAM from DMA_SOURCE to work RAM, a byte at a time through
    // WMDATA.
    constexpr uint16_t DMA_SOURCE = IRAM_IN_BANK_0 + 0x10, DMA_BYTES = 4;
    const Bytes start_dma = Bytes{LDA_IMMEDIATE, 1, STA_ABSOLUTE} + word(MDMAEN);
    const struct {
        const char* what;
        Programs programs;
        bool goes_ahead;  // by the end of the run
    } cases[] = {
        {"a request and its reply through I-RAM",
         {.sa1 = {INC_DIRECT, 0x10, LDA_DIRECT, 0x20, BEQ, 0xFA, STA_DIRECT, 0x21, INC_DIRECT, 0x12,
                  BRA, 0xFC},
          .main = START_SA1 + nops(200) + Bytes{LDA_IMMEDIATE, 5, STA_ABSOLUTE} + word(REQUEST) +
                  Bytes{LDA_ABSOLUTE} + word(REPLY) + Bytes{BEQ, 0xFB, STA_DIRECT, 0} +
                  Bytes{LDA_ABSOLUTE} + word(IRAM_IN_BANK_0 + 0x10) + Bytes{STA_DIRECT, 1} +
                  nops(300) + Bytes{LDA_ABSOLUTE} + word(IRAM_IN_BANK_0 + 0x12) +
                  Bytes{STA_DIRECT, 2, BRA, TO_ITSELF}},
         true},
        {"the SA-1 interrupts the main CPU, whose handler reads its count",
         {.sa1 = Bytes{INC_DIRECT, 0x10, LDA_DIRECT, 0x10, CMP_IMMEDIATE, 100, BNE, 0xF8,
                       LDA_IMMEDIATE, SCNT_REPLACE_IRQ | REQUEST_IRQ, STA_ABSOLUTE} +
                 word(SA1_SCNT) + Bytes{INC_DIRECT, 0x11, BRA, 0xFC},
          .main = START_SA1 + Bytes{CLI, INC_DIRECT, 0, BRA, 0xFC},
          .handler = Bytes{LDA_ABSOLUTE} + word(IRAM_IN_BANK_0 + 0x11) +
                     Bytes{STA_DIRECT, 2, LDA_DIRECT, 0, STA_DIRECT, 3, LDA_IMMEDIATE, REQUEST_IRQ,
                           STA_ABSOLUTE} +
                     word(SA1_SIC) + Bytes{RTI}},
         true},
        {"a DMA takes I-RAM that the SA-1 is changing into work RAM",
         {.sa1 = {INC_DIRECT, 0x10, INC_DIRECT, 0x11, BRA, 0xFA},
          .main = START_SA1 + nops(250) + start_dma + nops(333) +
                  Bytes{LDA_IMMEDIATE, DMA_BYTES, STA_ABSOLUTE} + word(dma_register(0, DASL)) +
                  Bytes{LDA_IMMEDIATE, low_byte(DMA_SOURCE), STA_ABSOLUTE} +
                  word(dma_register(0, A1TL)) + start_dma + Bytes{BRA, TO_ITSELF}},
         true},
        {"the SA-1 waits for an interrupt, which the main CPU sends",
         {.sa1 = {INC_DIRECT, 0x10, LDA_DIRECT, 0x10, CMP_IMMEDIATE, 50, BNE, 0xF8, WAI, INC_DIRECT,
                  0x11, BRA, 0xFC},
          .main = START_SA1 + nops(400) + Bytes{LDA_IMMEDIATE, REQUEST_IRQ, STA_ABSOLUTE} +
                  word(SA1_CCNT) + nops(300) + Bytes{LDA_ABSOLUTE} + word(IRAM_IN_BANK_0 + 0x11) +
                  Bytes{STA_DIRECT, 0, BRA, TO_ITSELF}},
         true},
        {"the SA-1 reads work RAM that the main CPU keeps changing",
         {.sa1 = {LDA_LONG, 0x00, 0x00, 0x7E, STA_DIRECT, 0x10, INC_DIRECT, 0x11, BRA, 0xF6},
          .main = START_SA1 + Bytes{INC_DIRECT, 0, INC_DIRECT, 0, BRA, 0xFA}},
         false},
        {"the main CPU runs code in I-RAM that the SA-1 rewrites",
         {.sa1 = Bytes{INC_ABSOLUTE} + word(0x0101) + Bytes{BRA, 0xFB},
          .main = START_SA1 + Bytes{JMP_ABSOLUTE} + word(IRAM_IN_BANK_0 + 0x100)},
         false},
        // Some instructions into a lead, so that the slices counted off are not all that it ran.
        {"the main CPU goes on in I-RAM that the SA-1 rewrites by a jump, into a lead",
         {.sa1 = Bytes{INC_ABSOLUTE} + word(0x0101) + Bytes{BRA, 0xFB},
          .main = START_SA1 + nops(20) + Bytes{JMP_ABSOLUTE} + word(IRAM_IN_BANK_0 + 0x100)},
         false},
        {"the main CPU goes on in I-RAM that the SA-1 rewrites by a long jump, into a lead",
         {.sa1 = Bytes{INC_ABSOLUTE} + word(0x0101) + Bytes{BRA, 0xFB},
          .main = START_SA1 + nops(20) + Bytes{JML} + word(IRAM_IN_BANK_0 + 0x100) + Bytes{0}},
         false},
        {"the SA-1 writes the last byte of I-RAM's block, the main CPU the register after it",
         {.sa1 = Bytes{INC_ABSOLUTE} + word(BLOCK_SIZE - 1) + Bytes{BRA, 0xFB},
          .main = START_SA1 + nops(50) + Bytes{LDA_IMMEDIATE, 0x5A, STA_ABSOLUTE} +
                  word(CPU_PORTS_START) + nops(20) + Bytes{LDA_ABSOLUTE} + word(IRAM_IN_BANK_0) +
                  Bytes{STA_DIRECT, 0, BRA, TO_ITSELF}},
         true},
        {"the main CPU reads BW-RAM that the SA-1 writes through its window",
         {.sa1 = Bytes{INC_ABSOLUTE} + word(CARTRIDGE_WINDOW_START) + Bytes{INC_ABSOLUTE} +
                 word(CARTRIDGE_WINDOW_START + 1) + Bytes{BRA, 0xF8},
          .main = START_SA1 + nops(400) + Bytes{LDA_LONG, 0x00, 0x00, 0x40, STA_DIRECT, 0} +
                  nops(300) + Bytes{LDA_ABSOLUTE} + word(CARTRIDGE_WINDOW_START + 1) +
                  Bytes{STA_DIRECT, 1, BRA, TO_ITSELF}},
         true},
    };
    // The main CPU's code in I-RAM keeps what it loads in 256 bytes of work RAM. The DMA takes four
    // bytes of I-RAM to work RAM at 0x100.
    const auto prepare = [] {
        const Bytes code_in_iram = {LDA_IMMEDIATE, 0,   STA_ABSOLUTE_X, 0x00, 0x02,
                                    INX,           BNE, 0xF8,           BRA,  TO_ITSELF};
        std::copy(code_in_iram.begin(), code_in_iram.end(), iram() + 0x100);
        write(dma_register(0, DMAP),
              Bytes{0, low_byte(WMDATA)} + word(DMA_SOURCE) + Bytes{0} + word(DMA_BYTES));
        write(WMADDL, {0x00, 0x01, 0x00});
    };

    for (const auto& c : cases) {
        load(c.programs);
        prepare();
        cpu_run(CYCLES);
        EXPECT_EQ(sa1_is_ahead(), c.goes_ahead) << c.what;
        const Bytes ahead = machine();

        load(c.programs);
        prepare();
        sa1_lead.in_step = std::numeric_limits<uint32_t>::max();
        cpu_run(CYCLES);
        EXPECT_EQ(machine(), ahead) << c.what;
    }
}

// The battery RAM is saved in the middle of a frame, at the start of V-blank.
TEST_F(Sa1RunAhead, TheBatteryRamIsSavedAsTheMainCpuSeesIt) {
    const Programs programs = {
        .sa1 = Bytes{INC_ABSOLUTE} + word(CARTRIDGE_WINDOW_START) + Bytes{BRA, 0xFB},
        .main = START_SA1 + Bytes{BRA, TO_ITSELF}};
    Bytes saved[2];
    for (const bool in_step : {false, true}) {
        load(programs);
        if (in_step) sa1_lead.in_step = std::numeric_limits<uint32_t>::max();
        cpu_state.sram_modified = true;
        cpu_state.sram_save_countdown = 1;
        headless.saved_sram.clear();
        frame_run();
        ASSERT_FALSE(headless.saved_sram.empty());
        saved[in_step] = bytes_at(headless.saved_sram.data(), 0x10);
    }
    EXPECT_NE(saved[true][0], 0);
    EXPECT_EQ(saved[false], saved[true]);
}

}  // namespace
