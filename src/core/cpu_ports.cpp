// The registers at 0x4000-0x5FFF: joypads, multiplier and divider, timers, and DMA.
#include <utility>

#include "chips/sdd1/sdd1.h"
#include "core/cpu.h"
#include "core/dma.h"
#include "core/io_registers.h"
#include "core/joypads.h"
#include "core/ppu.h"
#include "core/settings.h"
#include "support/bytes.h"

namespace {

constexpr uint8_t TIMER_SOURCES = IRQ_H_TIMER | IRQ_V_TIMER;
constexpr uint16_t LAST_SAFE_V_TIMER_LINE = 208;
constexpr uint8_t MEMSEL_FAST = 0x01;

constexpr uint8_t TIMEUP_FIRED = 0x80;
constexpr uint8_t STATUS_VBLANK = 0x80;
constexpr uint8_t STATUS_HBLANK = 0x40;
constexpr uint8_t STATUS_READING_JOYPADS = 0x01;
constexpr int JOYPAD_READING_LINES = 3;

// The bits that the status registers leave undriven.
constexpr uint8_t RDNMI_UNDRIVEN = 0x70;
constexpr uint8_t TIMEUP_UNDRIVEN = 0x7F;
constexpr uint8_t HVBJOY_UNDRIVEN = 0x3E;

constexpr uint8_t DMAP_B_TO_A = 0x80;
constexpr uint8_t DMAP_INDIRECT = 0x40;
constexpr uint8_t DMAP_DECREMENT = 0x10;
constexpr uint8_t DMAP_FIXED = 0x08;
constexpr uint8_t DMAP_MODE = 0x07;

// The old-style joypad ports, below NMITIMEN, are twice as slow as the other registers.
void charge_slow_port(uint16_t address) {
    if (address < NMITIMEN) cpu_state.cycles += FAST_CYCLES;
}

bool is_dma_register(uint16_t address) {
    return address >= DMA_REGISTERS && address < DMA_REGISTERS_END;
}

unsigned channel_number(uint16_t address) {
    return (address - DMA_REGISTERS) / 0x10;
}

// A V-timer that is set to the present line fires at once.
void v_timer_changed() {
    if (ppu.h_irq_enabled) {
        irq_schedule_htimer();
    } else if (ppu.irq_v_line == cpu_state.scan_line) {
        irq_raise(IRQ_V_TIMER);
    }
}

// The NMI line is V-blank's flag and the enable together. So an enable that comes while the flag is
// still up raises the NMI, which follows the next instruction.
void write_nmi_enable(uint8_t value) {
    constexpr uint32_t LATENCY = 2;  // boundaries between instructions
    const bool switched_on = value & ~memory_map.io_image[NMITIMEN] & NMITIMEN_NMI;
    if (switched_on && (memory_map.io_image[RDNMI] & RDNMI_VBLANK)) nmi_raise(LATENCY);
}

void write_timer_enables(uint8_t value) {
    const bool refused = game_fixes.ignore_late_virq && ppu.irq_v_line > LAST_SAFE_V_TIMER_LINE;
    const bool v_timer = (value & NMITIMEN_V_TIMER) && !refused;
    if (!std::exchange(ppu.v_irq_enabled, v_timer) && v_timer) v_timer_changed();

    if (!(value & NMITIMEN_H_TIMER)) {
        irq_cancel_htimer();
    } else if (!std::exchange(ppu.h_irq_enabled, true)) {
        irq_schedule_htimer();
    }

    // With both timers switched off, the chip lets go of the IRQ line and TIMEUP's flag.
    if (!(value & (NMITIMEN_V_TIMER | NMITIMEN_H_TIMER))) irq_clear(TIMER_SOURCES);
}

// The timers have nine bits. Returns whether the value changed.
bool write_timer(uint16_t& timer, unsigned half, uint8_t value) {
    const uint16_t before = timer;
    set_byte(timer, half, half == 0 ? value : value & 1);
    return timer != before;
}

// Multiplying and dividing share one unit, and a multiply leaves its multiplier in the quotient's
// register.
void multiply(uint8_t multiplier) {
    uint8_t* image = memory_map.io_image;
    store_le<uint16_t>(image + RDDIVL, multiplier);
    store_le<uint16_t>(image + RDMPYL, image[WRMPYA] * multiplier);
}

void divide(uint8_t divisor) {
    uint8_t* image = memory_map.io_image;
    const auto dividend = load_le<uint16_t>(image + WRDIVL);
    store_le<uint16_t>(image + RDDIVL, divisor != 0 ? dividend / divisor : 0xFFFF);
    store_le<uint16_t>(image + RDMPYL, divisor != 0 ? dividend % divisor : dividend);
}

void write_rom_speed(uint8_t value) {
    if (!((value ^ memory_map.io_image[MEMSEL]) & MEMSEL_FAST)) return;
    cpu_state.fast_rom_speed = value & MEMSEL_FAST ? FAST_CYCLES : SLOW_CYCLES;
    map_set_fastrom_speed();
}

void write_dma_register(uint8_t value, uint16_t address) {
    DmaChannel& channel = dma_channels[channel_number(address)];
    switch (const unsigned offset = address % 0x10) {
    case DMAP:
        channel.direction = value & DMAP_B_TO_A;
        channel.hdma_indirect = value & DMAP_INDIRECT;
        channel.decrement = value & DMAP_DECREMENT;
        channel.fixed = value & DMAP_FIXED;
        channel.transfer_mode = value & DMAP_MODE;
        break;
    case BBAD: channel.b_address = value; break;
    case A1TL:
    case A1TH: set_byte(channel.a_address, offset - A1TL, value); break;
    case A1B: channel.a_bank = value; break;
    case DASL:
    case DASH:
        // The chip has one register for both.
        set_byte(channel.byte_count, offset - DASL, value);
        set_byte(channel.indirect_address, offset - DASL, value);
        break;
    case DASB: channel.indirect_bank = value; break;
    case A2AL:
    case A2AH: set_byte(channel.table_address, offset - A2AL, value); break;
    case NTRL: hdma_set_line_count(channel, value); break;
    default: break;
    }
}

uint8_t read_dma_register(uint16_t address) {
    const unsigned number = channel_number(address);
    if (address == dma_register(number, DASB)) return dma_channels[number].indirect_bank;
    if (address == dma_register(number, NTRL) && (ppu_runtime.hdma_mask >> number & 1)) {
        return dma_channels[number].line_counter & HDMA_LINE_COUNT;
    }
    return memory_map.io_image[address];
}

// An undriven bit keeps what the bus carried last, the high byte of the register's address.
uint8_t with_open_bus(uint8_t driven, uint8_t undriven, uint16_t address) {
    return driven | (high_byte(address) & undriven);
}

uint8_t hblank_status() {
    return cpu_state.cycles >= settings.hblank_start ? STATUS_HBLANK : 0;
}

uint8_t io_hv_status() {
    const int lines_of_vblank = cpu_state.scan_line - ppu.screen_height;
    if (lines_of_vblank <= 0) return hblank_status();
    return STATUS_VBLANK | hblank_status() |
           (lines_of_vblank <= JOYPAD_READING_LINES ? STATUS_READING_JOYPADS : 0);
}

// Of the stored byte only the flag counts: the version is wired into the chip.
uint8_t read_nmi_flag(uint8_t& stored) {
    cpu_note_polling();
    const uint8_t flag = std::exchange(stored, 0) & RDNMI_VBLANK;
    return with_open_bus(flag | RDNMI_CPU_VERSION, RDNMI_UNDRIVEN, RDNMI);
}

uint8_t acknowledge_timers() {
    const uint8_t fired = cpu_state.irq_sources & TIMER_SOURCES ? TIMEUP_FIRED : 0;
    irq_clear(TIMER_SOURCES);
    return with_open_bus(fired, TIMEUP_UNDRIVEN, TIMEUP);
}

}  // namespace

void io_write_cpu(uint8_t value, uint16_t address) {
    // PEI can ask for any address above the registers too, and the ROM lies behind their image.
    if (address >= IO_IMAGE_SIZE) return;
    if (address >= HVBJOY && address <= JOY4H) return;
    charge_slow_port(address);

    uint8_t* image = memory_map.io_image;
    switch (address) {
    case JOYSER0: joypads_write_strobe(value); break;
    case NMITIMEN:
        write_nmi_enable(value);
        write_timer_enables(value);
        break;
    case WRMPYB: multiply(value); break;
    case WRDIVB: divide(value); break;
    case HTIMEL:
    case HTIMEH:
        if (write_timer(ppu.irq_h_timer, address - HTIMEL, value)) irq_schedule_htimer();
        break;
    case VTIMEL:
    case VTIMEH:
        if (write_timer(ppu.irq_v_line, address - VTIMEL, value) && ppu.v_irq_enabled) {
            v_timer_changed();
        }
        break;
    case MDMAEN: dma_start(value); break;
    case HDMAEN:
        if (settings.hdma_disabled) value = 0;
        ppu_runtime.hdma_mask = value;
        break;
    case MEMSEL: write_rom_speed(value); break;
    case RDNMI: value = 0; break;
    case TIMEUP: irq_clear(TIMER_SOURCES); break;
    default:
        if (is_dma_register(address)) {
            write_dma_register(value, address);
        } else if (settings.sdd1 && address >= SDD1_BANK_FIRST && address <= SDD1_BANK_LAST) {
            sdd1_map_region(address - SDD1_BANK_FIRST, value & SDD1_CHUNK_MASK);
        }
    }
    image[address] = value;
}

uint8_t io_read_cpu(uint16_t address) {
    charge_slow_port(address);

    uint8_t& stored = memory_map.io_image[address];
    if (address == NMITIMEN && game_fixes.read_4200_as_4212) address = HVBJOY;
    switch (address) {
    case CPU_PORTS_START:
    case CPU_PORTS_START + 1: return high_byte(address);  // open bus
    case JOYSER0: return joypads_read_port1();
    case JOYSER1: return joypads_read_port2();
    case HTIMEL: return low_byte(ppu.irq_h_timer);
    case HTIMEH: return high_byte(ppu.irq_h_timer);
    case VTIMEL: return low_byte(ppu.irq_v_line);
    case VTIMEH: return high_byte(ppu.irq_v_line);
    case MDMAEN: return stored = !stored;  // Whichever value a game waits for, it comes.
    case HDMAEN: return ppu_runtime.hdma_mask;
    case RDNMI: return read_nmi_flag(stored);
    case TIMEUP: return acknowledge_timers();
    case HVBJOY: cpu_note_polling(); return with_open_bus(io_hv_status(), HVBJOY_UNDRIVEN, HVBJOY);
    default: return is_dma_register(address) ? read_dma_register(address) : stored;
    }
}
