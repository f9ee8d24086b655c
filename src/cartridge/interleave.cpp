/*
 * Turns an interleaving into a list that names, for each position, the 32 KB unit that belongs
 * there, then swaps units until the image matches the list. The list's length follows from
 * `rom_size`, except that EXHIROM has a fixed 192 units and NONE an empty list, which moves
 * nothing. The layout flags are set last, to suit the new order.
 */
#include "cartridge/interleave.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t UNIT_SIZE = BANK_SIZE / 2;

// For each position, the unit of the file that belongs there.
using UnitOrder = std::vector<uint32_t>;

// Two banks on an empty list give 2, 0, 3, 1: each lower half comes from the second half of the
// file. A further call counts its units from where the list ended.
void append_banks(UnitOrder& order, uint32_t banks) {
    const auto first = static_cast<uint32_t>(order.size());
    for (uint32_t bank = 0; bank < banks; ++bank) {
        order.push_back(first + banks + bank);
        order.push_back(first + bank);
    }
}

UnitOrder unit_order(Interleave interleave, uint32_t banks) {
    UnitOrder order;
    switch (interleave) {
    case Interleave::NONE: break;
    case Interleave::PLAIN: append_banks(order, banks); break;
    case Interleave::EXHIROM:
        append_banks(order, 32);
        append_banks(order, 64);
        break;
    case Interleave::BIT_SHUFFLE:
        for (uint32_t unit = 0; unit < 2 * banks; ++unit) {
            // Bits 1-2 trade places with bits 3-4, so position 2 takes unit 8 and position 8 takes
            // unit 2.
            order.push_back(((unit >> 2) & 6) | ((unit & 6) << 2) | (unit & 0xE1));
        }
        break;
    case Interleave::ODD_HALVES_FIRST:
        for (uint32_t bank = 0; bank < banks; ++bank) order.push_back(2 * bank + 1);
        for (uint32_t bank = 0; bank < banks; ++bank) order.push_back(2 * bank);
        break;
    }
    return order;
}

// In place, since a second copy of the image would be the largest thing in memory.
void reorder(std::vector<uint8_t>& bytes, UnitOrder order) {
    for (uint32_t position = 0; position < order.size(); ++position) {
        const uint32_t source = order[position];
        const auto claimant = std::find(order.begin() + position, order.end(), position);
        if (source == position || claimant == order.end()) continue;

        const size_t needed = (std::max(position, source) + 1) * UNIT_SIZE;
        if (bytes.size() < needed) bytes.resize(needed);
        // Taken only after the resize, which may move the bytes.
        uint8_t* unit = &bytes[position * UNIT_SIZE];
        // What lay at `position` now lies at `source`, so the entry that still asks for it must be
        // redirected there.
        std::swap_ranges(unit, unit + UNIT_SIZE, &bytes[source * UNIT_SIZE]);
        *claimant = source;
    }
}

}  // namespace

void rom_deinterleave(RomImage& image, Interleave interleave) {
    reorder(image.bytes, unit_order(interleave, image.rom_size / BANK_SIZE));
    if (interleave == Interleave::PLAIN) image.hirom = !image.hirom;
    if (interleave == Interleave::EXHIROM) image.hirom = image.exhirom_reordered = true;
    if (interleave == Interleave::ODD_HALVES_FIRST) image.hirom = false;
}
