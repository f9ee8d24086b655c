/*
 * Reads header fields out of a cartridge image and rates how plausible they look at either of two
 * places. Both scorers pass their own base to `score_header`, which gets its fields through
 * `header_read` and adds up points for and against; each scorer then adds the bias of its layout.
 * A score means something only beside the other one.
 */
#include "cartridge/cartridge_header.h"

#include <algorithm>
#include <array>

#include "core/memory_map.h"
#include "support/bytes.h"

namespace {

constexpr uint8_t LICENSEE_EXTENDED_HEADER = 0x33;

int score_header(std::span<const uint8_t> image, uint32_t base, bool skip) {
    const CartridgeHeader header = header_read(image, base + (skip ? COPIER_HEADER_SIZE : 0));
    const bool claims_over_48_mbit = header.rom_size_code >= 13 && header.rom_size_code <= 37;
    int score = 0;
    // The sum is formed as an int, so it cannot wrap: 0x1234 and 0xEDCB give 0xFFFF and count.
    if (header.checksum + header.complement == 0xFFFF) score += 2;
    if (header.licensee == LICENSEE_EXTENDED_HEADER) score += 2;
    if ((header.map_mode & 0x0F) < 4) score += 2;
    if (header.reset_vector < 0x8000) score -= 4;  // there is no ROM down there to start from
    if (claims_over_48_mbit) score -= 1;
    if (!std::ranges::all_of(header.company + header.game_code, is_printable)) score -= 1;
    if (!std::ranges::all_of(header.name, is_printable)) score -= 1;
    return score;
}

}  // namespace

CartridgeHeader header_read(std::span<const uint8_t> image, uint32_t base) {
    std::array<uint8_t, 0x100> page{};
    // A base at or past the end leaves the page zeroed; without this test the subtraction would
    // wrap. Such a page scores 2 - 4 - 1 - 1 = -4.
    if (base < image.size()) {
        std::copy_n(&image[base], std::min(page.size(), image.size() - base), page.begin());
    }
    const auto text = [&](size_t offset, size_t length) {
        return std::string(&page[offset], &page[offset + length]);
    };
    return {
        .company = text(0xB0, 2),
        .game_code = text(0xB2, 4),
        .name = text(0xC0, 22),
        .map_mode = page[0xD5],
        .type = page[0xD6],
        .rom_size_code = page[0xD7],
        .sram_size_code = page[0xD8],
        .region = page[0xD9],
        .licensee = page[0xDA],
        .complement = load_le<uint16_t>(&page[0xDC]),
        .checksum = load_le<uint16_t>(&page[0xDE]),
        .reset_vector = load_le<uint16_t>(&page[0xFC]),
    };
}

int rom_score_lorom(std::span<const uint8_t> image, bool skip) {
    // LoROM is the commoner layout, and has a head start at any size that we can hold.
    return score_header(image, LOROM_HEADER, skip) + 2;
}

// Given equal headers, LoROM leads by 2 up to 3 MB, and HiROM by 4 - 2 = 2 beyond it.
int rom_score_hirom(std::span<const uint8_t> image, uint32_t rom_size, bool skip) {
    // Above 3 MB the odds turn.
    return score_header(image, HIROM_HEADER, skip) + (rom_size > 0x300000 ? 4 : 0);
}
