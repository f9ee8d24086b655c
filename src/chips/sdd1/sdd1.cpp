/*
 * Shows the ROM through four windows by filling the read map, and logs DMA transfers that ask for
 * decompression. The bank registers live in the shared register image, so changing one has no
 * effect on the map until its region is mapped again. sdd1_note_transfer must see a transfer
 * before it runs, as it also clears the request.
 */
#include "chips/sdd1/sdd1.h"

#include <algorithm>
#include <tuple>

#include "core/memory_map.h"
#include "support/bytes.h"

namespace {

constexpr uint16_t SDD1_REGISTERS = 0x4800;
constexpr uint16_t SDD1_DECOMPRESS = 0x4801;  // not 0: the next DMA wants decompressed data

constexpr unsigned REGION_COUNT = 4;
constexpr unsigned BANKS_PER_REGION = 16;
constexpr unsigned FIRST_BANK = 0xC0;
constexpr uint32_t CHUNK_SIZE = BANKS_PER_REGION * BANK_SIZE;
constexpr uint8_t LOGGED_CHUNK_BITS = 0xF0;

Sdd1LogRecord record_of(const DmaChannel& channel) {
    // A source below the windows has no bank register, and gets one of the bytes before them.
    const unsigned bank_register =
        SDD1_BANK_FIRST - FIRST_BANK / BANKS_PER_REGION + channel.a_bank / BANKS_PER_REGION;
    // For a source in bank 0xD5 the register is 0x4804 - 12 + 13 = 0x4805, that of the second
    // window. The reserved bytes, not named here, become 0.
    return {
        .bank = channel.a_bank,
        .address_high = high_byte(channel.a_address),
        .address_low = low_byte(channel.a_address),
        .count_high = high_byte(channel.byte_count),
        .count_low = low_byte(channel.byte_count),
        .chunk = static_cast<uint8_t>(LOGGED_CHUNK_BITS | memory_map.io_image[bank_register]),
    };
}

// Leaves out the reserved bytes, so they cannot make two equal transfers differ.
auto transfer_of(const Sdd1LogRecord& r) {
    return std::tuple(r.bank, r.address_high, r.address_low, r.count_high, r.count_low, r.chunk);
}

void log_once(const Sdd1LogRecord& record) {
    // A full log drops whatever comes later.
    if (sdd1_log.count == Sdd1Log::CAPACITY) return;
    const auto first = sdd1_log.records.begin();
    const bool known = std::any_of(first, first + sdd1_log.count, [&](const Sdd1LogRecord& logged) {
        return transfer_of(logged) == transfer_of(record);
    });
    if (!known) sdd1_log.records[sdd1_log.count++] = record;
}

}  // namespace

void sdd1_reset() {
    // The last four bytes land on 0x4804-0x4807, so the windows start on megabytes 0 to 3, and
    // 0x4801 starts with no request.
    constexpr uint8_t registers_at_reset[] = {0, 0, 0, 0, 0, 1, 2, 3};
    std::ranges::copy(registers_at_reset, memory_map.io_image + SDD1_REGISTERS);
    sdd1_remap_all();
}

void sdd1_map_region(unsigned region, unsigned chunk) {
    // The chip can ask for 8 MB. What lies beyond the largest ROM wraps round to its start.
    const Position start = ROM_POSITION + chunk * CHUNK_SIZE % MAX_ROM_SIZE;
    for (unsigned i = 0; i < BANKS_PER_REGION; ++i) {
        const unsigned bank = FIRST_BANK + region * BANKS_PER_REGION + i;
        // Every block of a bank gets the position of the bank's start, not its own. Region 1 fills
        // banks 0xD0-0xDF.
        std::fill_n(&memory_map.read_map[bank * BLOCKS_PER_BANK], BLOCKS_PER_BANK,
                    start + i * BANK_SIZE);
    }
}

void sdd1_remap_all() {
    for (unsigned region = 0; region < REGION_COUNT; ++region) {
        sdd1_map_region(region, memory_map.io_image[SDD1_BANK_FIRST + region] & SDD1_CHUNK_MASK);
    }
}

void sdd1_note_transfer(const DmaChannel& channel) {
    uint8_t& decompress = memory_map.io_image[SDD1_DECOMPRESS];
    if (channel.fixed && decompress != 0) log_once(record_of(channel));
    // Cleared whether or not the transfer was logged, so a request covers one DMA only.
    decompress = 0;
}
