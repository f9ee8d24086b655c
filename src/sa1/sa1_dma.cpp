// The SA-1's DMA, which copies from ROM, BW-RAM or I-RAM to either RAM.
#include <algorithm>
#include <cstring>

#include "sa1/register_file.h"
#include "sa1/sa1_bus.h"
#include "sa1/units.h"

namespace {

enum Source : uint8_t { FROM_ROM, FROM_BWRAM };

// The DMA has ten address lines into the I-RAM, one too few for all of it.
constexpr uint32_t IRAM_MASK = 0x3FF;

// One end of a transfer. A RAM's mask limits both the start and the length, and each RAM is at
// least twice as large as its mask, so a transfer stays inside it.
struct End {
    Position start;
    uint32_t length_mask;
};

End iram_end(uint32_t address) {
    return {IO_IMAGE_POSITION + SA1_IRAM + (address & IRAM_MASK), IRAM_MASK};
}

End bwram_end(uint32_t address) {
    return {SRAM_POSITION + (address & memory_map.sram_mask), memory_map.sram_mask};
}

// "ROM" is whatever memory the SA-1 has at the address.
End rom_end(uint32_t address) {
    const MapEntry entry = sa1_state.read_map[block_of(address)];
    const Position base = is_memory(entry)          ? entry
                          : entry == BLOCK_WORK_RAM ? sa1_served_code_base(entry, address)
                                                    : ROM_POSITION;
    return {base + offset_of(address), BANK_SIZE - 1};
}

End source_end() {
    const uint32_t address = sa1_register_long(SA1_SDA);
    switch (sa1_register(SA1_DCNT) & DCNT_SOURCE) {
    case FROM_ROM: return rom_end(address);
    case FROM_BWRAM: return bwram_end(address);
    default: return iram_end(address);
    }
}

struct Memory {
    Position start;
    uint32_t size;
};

Memory memory_around(Position position) {
    const Memory memories[] = {
        {ROM_POSITION, memory_map.rom_size},
        {SRAM_POSITION, SRAM_SIZE},
        {RAM_POSITION, RAM_SIZE},
        {IO_IMAGE_POSITION + SA1_IRAM, BLOCK_SIZE},
    };
    for (const Memory& memory : memories) {
        if (position - memory.start < memory.size) return memory;
    }
    return {ROM_POSITION, ROM_AREA_SIZE};  // the zeros behind a small image
}

// As memmove does, but a byte of the destination that the write protection refuses keeps what it
// had.
void move_guarded(Position from, Position to, uint32_t length) {
    const bool backwards = to > from;
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t at = backwards ? length - 1 - i : i;
        if (!sa1_refuses_sa1(to + at)) memory_map.arena[to + at] = memory_map.arena[from + at];
    }
}

// A source that reaches the end of its memory goes on at the start.
void copy(Position from, Position to, uint32_t length) {
    const Memory memory = memory_around(from);
    while (length != 0) {
        const uint32_t piece = std::min(length, memory.start + memory.size - from);
        if (sa1_state.sa1_writes_guarded) {
            move_guarded(from, to, piece);
        } else {
            std::memmove(memory_map.arena + to, memory_map.arena + from, piece);
        }
        from = memory.start;
        to += piece;
        length -= piece;
    }
}

}  // namespace

void sa1_dma_transfer() {
    const uint32_t address = sa1_register_long(SA1_DDA);
    const End from = source_end();
    const End to = sa1_register(SA1_DCNT) & DCNT_TO_BWRAM ? bwram_end(address) : iram_end(address);
    copy(from.start, to.start, sa1_register_word(SA1_DTC) & from.length_mask & to.length_mask);
    sa1_request_interrupt(REQUEST_DMA);
}
