// The main CPU, a 65816. The frame driver runs it a slice of a scan line at a time.
#pragma once

#include <cstdint>

#include "core/memory_map.h"
#include "core/settings.h"

// The status register of both 65816s, with the emulation flag as a ninth bit.
enum StatusFlag : uint16_t {
    FLAG_CARRY = 0x01,
    FLAG_ZERO = 0x02,
    FLAG_IRQ_DISABLE = 0x04,
    FLAG_DECIMAL = 0x08,
    FLAG_INDEX_8 = 0x10,
    FLAG_MEMORY_8 = 0x20,
    FLAG_OVERFLOW = 0x40,
    FLAG_NEGATIVE = 0x80,
    FLAG_EMULATION = 0x100,
};
constexpr uint16_t STATUS_AT_RESET =
    FLAG_EMULATION | FLAG_MEMORY_8 | FLAG_INDEX_8 | FLAG_IRQ_DISABLE;

// Word-aligned, so that a processor that cannot load a word from any address still copies it a
// word at a time.
struct alignas(4) Registers65816 {
    uint16_t pc;
    uint8_t pb, db;
    uint16_t p, a, d, s, x, y;
};

using MainCpuRegisters = Registers65816;
inline MainCpuRegisters cpu_registers;

enum CpuEvent : uint32_t {
    EVENT_NMI = 0x80,
    EVENT_IRQ = 0x800,
    EVENT_IRQ_MASK_LATE = 0x1000,  // I has just changed, and its old value masks the IRQ once more
};

// Who is pulling the IRQ line.
enum IrqSource : uint8_t {
    IRQ_H_TIMER = 0x01,
    IRQ_V_TIMER = 0x02,
    IRQ_SUPERFX = 0x04,
    IRQ_SA1_DMA = 0x20,
    IRQ_SA1 = 0x80,
};

// What comes next in the scan line. Only save states care.
enum LineEvent : uint8_t {
    LINE_EVENT_HBLANK,
    LINE_EVENT_END,
    LINE_EVENT_TIMER_BEFORE_HBLANK,
    LINE_EVENT_TIMER_AFTER_HBLANK,
};

// The range of the CPUs' clocks. Eight DMA transfers of 64 KB to the slowest registers put them
// three quarters this far ahead, and in an imported state they can be a little behind.
constexpr int32_t LATEST_CYCLE = 1 << 23;
constexpr int32_t EARLIEST_CYCLE = -MASTER_CYCLES_PER_LINE;

struct MainCpuState {
    uint32_t flags;    // CpuEvent bits
    bool branch_skip;  // the next conditional branch is not taken if it goes backwards
    bool nmi_active;
    uint8_t irq_sources;
    bool waiting_for_interrupt;  // `pc` rests on a WAI
    bool dma_running;
    uint8_t next_event;  // a LineEvent

    uint16_t pc;  // the next instruction byte is at `pc_base` + `pc`
    Position pc_base;
    Position opcode_pc;     // the instruction being executed
    Position wait_address;  // the last instruction that polled something; NOWHERE after a write
    uint32_t wait_counter;  // turns of a polling loop left before it is taken to be idle

    int32_t cycles;  // master cycles into the scan line
    int32_t run_target;
    int32_t scan_line;
    int32_t mem_speed;  // of a fetch at the program counter
    int32_t mem_speed_x2;
    int32_t fast_rom_speed;

    uint32_t sram_save_countdown;
    bool sram_modified;
    bool brk_taken;

    // Interrupts are taken a few instructions late. Games depend on it.
    uint32_t nmi_delay_reload;
    uint32_t nmi_delay;
    uint32_t irq_delay;
};
inline MainCpuState cpu_state;

void cpu_reset();

// Executes instructions until `cpu_state.cycles` reaches `target`.
void cpu_run(int32_t target);

// The instruction being executed has read something that a game may poll in an idle loop.
inline void cpu_note_polling() {
    cpu_state.wait_address = cpu_state.opcode_pc;
}

// The NMI is entered at the `delay`th boundary between two instructions from now.
void nmi_raise(uint32_t delay);

void irq_raise(uint8_t sources);
void irq_clear(uint8_t sources);

// Converts the H-timer to master cycles after a change of the timer registers.
void irq_schedule_htimer();

// Turns the H-timer off, and moves it beyond the end of the line.
void irq_cancel_htimer();

// With the V-timer on as well, the H-timer fires on that one line only.
bool irq_htimer_on_this_line();
