// The variable-length bit port, which reads a packed stream 1 to 16 bits at a time.
#include "sa1/register_file.h"
#include "sa1/sa1_bus.h"
#include "sa1/units.h"

namespace {

constexpr uint8_t VBD_STEP = 0x0F;

// A stream may run across the port itself, which must not advance for its own reading.
uint8_t stream_byte(uint32_t address) {
    const bool own_port = offset_of(address) == SA1_VDP + 1 &&
                          sa1_state.read_map[block_of(address)] == BLOCK_PPU_PORTS;
    return own_port ? sa1_register(SA1_VDP + 1) : sa1_read_byte(address);
}

unsigned step_in_bits() {
    const unsigned step = sa1_register(SA1_VBD) & VBD_STEP;
    return step != 0 ? step : BITPORT_WORD_BITS;
}

}  // namespace

void sa1_bitport_fetch(BitPortMove move) {
    const unsigned position =
        move == BitPortMove::ADVANCE ? sa1_state.bitport_pending + step_in_bits() : 0;
    const uint32_t address = sa1_register_long(SA1_VDA) + position / BITPORT_WORD_BITS * 2;
    sa1_state.bitport_pending = position % BITPORT_WORD_BITS;

    uint32_t bits = 0;
    for (unsigned i = 0; i < sizeof bits; ++i) set_byte(bits, i, stream_byte(address + i));
    store_le<uint16_t>(&sa1_register(SA1_VDP), bits >> sa1_state.bitport_pending);
    store_le(&sa1_register(SA1_VDA), offset_of(address));
    sa1_register(SA1_VDA + 2) = low_byte(address >> 16);
}
