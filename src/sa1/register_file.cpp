/*
 * Carries out what a byte read or written at the SA-1's registers sets off. A write is stored in
 * the register image first and then dispatched by address, so the handlers find the new value
 * there beside its neighbours. IRQ and DMA requests are recorded in SFR or CFR and reach a CPU
 * only through the enable bits in SIE or CIE; enabling one later delivers a request still
 * recorded. Transfers, conversions and arithmetic start on the last byte of an operand, so the
 * order of byte writes matters.
 */
#include "sa1/register_file.h"

#include <algorithm>
#include <utility>

#include "sa1/sa1_core.h"
#include "sa1/sa1_maps.h"
#include "sa1/units.h"
#include "support/diagnostics.h"

namespace {

constexpr uint32_t REGISTER_FILE_SIZE = 0x200;

constexpr uint8_t MAIN_CPU_REQUESTS = REQUEST_IRQ | REQUEST_DMA;
constexpr uint8_t SA1_IRQ_REQUESTS = REQUEST_IRQ | REQUEST_TIMER | REQUEST_DMA;
constexpr uint8_t SA1_REQUESTS = SA1_IRQ_REQUESTS | REQUEST_NMI;
// Request masks are handed to irq_raise and irq_clear as they are, which works only while both
// sets of bits agree.
static_assert(MAIN_CPU_REQUESTS == (IRQ_SA1 | IRQ_SA1_DMA));

constexpr uint8_t CDMA_END = 0x80;
constexpr uint8_t VBD_AUTOMATIC = 0x80;

void interrupt_sa1(uint8_t sources) {
    if (sources == 0) return;
    sa1_state.flags |= SA1_EVENT_IRQ;
    sa1_state.irq_sources |= sources;
}

void interrupt_main_cpu(uint8_t sources) {
    for (const IrqSource source : {IRQ_SA1, IRQ_SA1_DMA}) {
        if (sources & source) irq_raise(source);
    }
}

void request_main_cpu_interrupt(Sa1Request request) {
    // Recorded even when SIE masks it, so that a later write to SIE can still raise it.
    sa1_register(SA1_SFR) |= request;
    interrupt_main_cpu(request & sa1_register(SA1_SIE));
}

void clear_main_cpu_interrupts(uint8_t requests) {
    sa1_register(SA1_SFR) &= ~requests;
    if (requests != 0) irq_clear(requests);
}

void clear_sa1_interrupts(uint8_t requests) {
    sa1_register(SA1_CFR) &= ~requests;
    sa1_state.irq_sources &= ~(requests & SA1_IRQ_REQUESTS);
    // The event flag is shared by all sources and falls only when the last of them is cleared.
    if (sa1_state.irq_sources == 0) sa1_state.flags &= ~SA1_EVENT_IRQ;
}

// Holding the SA-1 in reset or wait does not stop it. It only keeps it from being restarted.
void write_control(uint8_t value, uint8_t previous) {
    // Must come before the interrupt request below, which decides by the new value whether the
    // SA-1 may run.
    sa1_state.stopped = ccnt_stops(value);
    // Only the fall of the reset bit resets the CPU: 0x20 followed by 0x00 does, 0x20 written
    // twice does not.
    if (previous & ~value & CCNT_RESET) sa1_cpu_reset();
    if ((value & REQUEST_IRQ) && sa1_request_interrupt(REQUEST_IRQ)) {
        sa1_state.executing = !sa1_state.stopped && sa1_has_started();
    }
    // An NMI is only shown in CFR; no event is raised for it.
    sa1_register(SA1_CFR) |= value & REQUEST_NMI;
}

// `destination` is 0 for I-RAM or DCNT_TO_BWRAM. A set DCNT_CONVERT rules out a plain transfer.
bool dma_selected(uint8_t destination) {
    return (sa1_register(SA1_DCNT) & (DCNT_ENABLE | DCNT_CONVERT | DCNT_TO_BWRAM)) ==
           (DCNT_ENABLE | destination);
}

bool conversion_selected(uint8_t type) {
    return (sa1_register(SA1_DCNT) & (DCNT_ENABLE | DCNT_CONVERT | DCNT_TYPE_1)) ==
           (DCNT_ENABLE | DCNT_CONVERT | type);
}

// A transfer starts with the last byte of its destination: an I-RAM address has two.
void start_towards_iram() {
    if (dma_selected(0)) {
        sa1_dma_transfer();
    } else if (conversion_selected(DCNT_TYPE_1)) {
        request_main_cpu_interrupt(REQUEST_DMA);
        sa1_state.conv_count = 1;
    }
}

void print_timer(char name, Sa1Register timer) {
    diagnostic_print(diagnostic_streams.output, "%c-Timer %04x\n", name, sa1_register_word(timer));
}

uint8_t read_bit_port_high() {
    // Taken before the fetch, which overwrites both bytes of VDP.
    const uint8_t value = sa1_register(SA1_VDP + 1);
    if (sa1_register(SA1_VBD) & VBD_AUTOMATIC) sa1_bitport_fetch(BitPortMove::ADVANCE);
    return value;
}

}  // namespace

bool sa1_request_interrupt(Sa1Request request) {
    sa1_register(SA1_CFR) |= request;
    const uint8_t enabled = request & sa1_register(SA1_CIE);
    interrupt_sa1(enabled);
    return enabled != 0;
}

void sa1_reset_registers() {
    Sa1State& state = sa1_state;
    state.flags = state.spare = state.irq_sources = 0;
    state.waiting_for_interrupt = state.stopped = state.executing = false;

    std::fill_n(&sa1_register(SA1_REGISTERS_FIRST), REGISTER_FILE_SIZE, 0);
    // This and the slot numbers must follow the fill, which would wipe them. The write protection
    // is worked out last, from the finished registers.
    sa1_register(SA1_CCNT) = CCNT_RESET;
    for (uint8_t slot = 0; slot < ROM_SLOT_COUNT; ++slot) sa1_register(SA1_CXB + slot) = slot;
    sa1_update_write_protection();

    state.math_result = state.math_mode = state.math_a = state.math_b = 0;
    state.math_overflow = false;
}

void sa1_update_write_protection() {
    constexpr uint8_t OPEN = 0x80, AREA = 0x0F;
    constexpr unsigned LARGEST_AREA = 10;
    constexpr uint32_t SMALLEST_AREA = 0x100;
    // Either CPU's enable bit opens the guarded area for both.
    const bool open = (sa1_register(SA1_SBWE) | sa1_register(SA1_CBWE)) & OPEN;
    const unsigned area = std::min<unsigned>(sa1_register(SA1_BWPA) & AREA, LARGEST_AREA);
    Sa1State& state = sa1_state;
    // The area doubles with each step: 3 guards 0x100 << 3 = 0x800 bytes. Values above 10 count as
    // 10, and the size of the BW-RAM is the upper limit.
    state.bwram_guarded = open ? 0 : std::min(SMALLEST_AREA << area, SRAM_SIZE);
    state.sa1_writes_guarded = state.bwram_guarded != 0 || sa1_register(SA1_CIWP) != 0xFF;
}

void sa1_write_register(uint8_t value, uint16_t address) {
    // SFR and what follows are read-only, so writes there are dropped before they reach the image.
    if (address < SA1_REGISTERS_FIRST || address >= SA1_SFR) return;
    const uint8_t previous = std::exchange(sa1_register(address), value);
    // With SIE going from 0x80 to 0xA0 this is 0x20, so an IRQ that was already enabled is not
    // raised a second time.
    const uint8_t newly_set = value & ~previous;

    switch (address) {
    case SA1_CCNT: return write_control(value, previous);
    case SA1_SIE: return interrupt_main_cpu(newly_set & sa1_register(SA1_SFR));
    case SA1_SIC: return clear_main_cpu_interrupts(value & MAIN_CPU_REQUESTS);
    case SA1_SCNT:
        sa1_map_vector_block();
        if (value & REQUEST_IRQ) request_main_cpu_interrupt(REQUEST_IRQ);
        return;
    case SA1_CIE: return interrupt_sa1(newly_set & sa1_register(SA1_CFR) & SA1_IRQ_REQUESTS);
    case SA1_CIC: return clear_sa1_interrupts(value & SA1_REQUESTS);

    case SA1_CTR: return diagnostic_print(diagnostic_streams.output, "Timer reset\n");
    case SA1_HCNT:
    case SA1_HCNT + 1: return print_timer('H', SA1_HCNT);
    case SA1_VCNT:
    case SA1_VCNT + 1: return print_timer('V', SA1_VCNT);

    case SA1_CXB:
    case SA1_DXB:
    case SA1_EXB:
    case SA1_FXB: return sa1_map_rom_bank(address - SA1_CXB, value);
    case SA1_BMAPS: return sa1_map_main_bwram_bank(value);
    case SA1_SBWE:
    case SA1_CBWE:
    case SA1_BWPA:
    case SA1_SIWP:
    case SA1_CIWP: return sa1_update_write_protection();
    case SA1_BMAP:
        if (value != previous) sa1_map_bwram_bank(value);
        return;
    case SA1_BBF: return sa1_set_bitmap_format(value);

    case SA1_CDMA:
        // Type 2 starts again at the first row pair of the first tile.
        if (value & CDMA_END) sa1_state.conv_count = 0;
        return;
    case SA1_DDA + 1: return start_towards_iram();
    // A BW-RAM address has three bytes, so this one starts the transfer, and DDA + 1 does nothing
    // for it.
    case SA1_DDA + 2:
        if (dma_selected(DCNT_TO_BWRAM)) sa1_dma_transfer();
        return;
    case SA1_BRF_LAST:
        if (conversion_selected(0)) sa1_char_conv_take_rows();
        return;

    case SA1_MCNT: return sa1_math_set_mode(value);
    case SA1_MA:
    case SA1_MA + 1: return set_byte(sa1_state.math_a, address - SA1_MA, value);
    case SA1_MB: return set_byte(sa1_state.math_b, 0, value);
    // The high byte of MB starts the calculation, so MA and the low byte of MB must be written
    // before it.
    case SA1_MB + 1: set_byte(sa1_state.math_b, 1, value); return sa1_math_run();

    case SA1_VBD: return sa1_bitport_fetch(BitPortMove::ADVANCE);
    case SA1_VDA:
    case SA1_VDA + 1:
    case SA1_VDA + 2: return sa1_bitport_fetch(BitPortMove::RESTART);
    default: return;
    }
}

uint8_t sa1_read_register(uint16_t address) {
    switch (address) {
    // Each CPU finds the other's message beside the requests.
    case SA1_SFR:
        // The request bits come from the main CPU's pending sources, not from the stored SFR byte.
        return (cpu_state.irq_sources & MAIN_CPU_REQUESTS) |
               (sa1_register(SA1_SCNT) & ~MAIN_CPU_REQUESTS);
    case SA1_CFR:
        return (sa1_register(SA1_CFR) & SA1_REQUESTS) | (sa1_register(SA1_CCNT) & ~SA1_REQUESTS);
    case SA1_MR:
    case SA1_MR + 1:
    case SA1_MR + 2:
    case SA1_MR + 3:
    // Byte by byte from the lowest: 0x2308 gives bits 16 to 23.
    case SA1_MR + 4: return static_cast<uint8_t>(sa1_state.math_result >> 8 * (address - SA1_MR));
    case SA1_VDP: return sa1_register(SA1_VDP);
    // In automatic mode this read moves the stream on, so the low byte has to be read first.
    case SA1_VDP + 1: return read_bit_port_high();
    default:
        diagnostic_print(diagnostic_streams.output, "R: %04x\n", address);
        return sa1_register(address);
    }
}
