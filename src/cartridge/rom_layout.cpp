#include "cartridge/rom_layout.h"

#include <algorithm>
#include <string_view>

#include "cartridge/cartridge_header.h"
#include "cartridge/interleave.h"
#include "core/settings.h"

namespace {

constexpr uint32_t MEGABYTE = 0x100000;

struct Scores {
    int lorom, hirom;

    bool favour_hirom() const { return hirom > lorom; }
    int best() const { return std::max(lorom, hirom); }
};

Scores score(const RomImage& image, bool skip = false) {
    return {rom_score_lorom(image.bytes, skip), rom_score_hirom(image.bytes, image.rom_size, skip)};
}

// A padded or trimmed file hides its copier header from the length test, but not from the scores.
void remove_hidden_copier_header(RomImage& image, Scores scores) {
    if (image.header_count != 0 || settings.force_no_header) return;
    const Scores shifted = score(image, true);
    if ((scores.favour_hirom() ? shifted.hirom : shifted.lorom) > scores.best()) {
        image.bytes.erase(image.bytes.begin(), image.bytes.begin() + COPIER_HEADER_SIZE);
    }
}

// One 5 MB cartridge was dumped with the megabyte that holds its header last.
void restore_first_megabyte(RomImage& image) {
    if (image.rom_size != 5 * MEGABYTE) return;
    const CartridgeHeader header = header_read(image.bytes, 4 * MEGABYTE + HIROM_HEADER);
    if (!header.name.starts_with("DAIKAIJYUMONOGATARI2")) return;
    if (header.company != "18" || header.game_code != "AE6J") return;

    const uint8_t* first_header = &image.bytes[HIROM_HEADER + 0xB0];
    if (std::equal(first_header, first_header + 48, first_header + 4 * MEGABYTE)) return;
    std::rotate(image.bytes.begin(), image.bytes.end() - MEGABYTE, image.bytes.end());
}

// A header that lies at one layout's place and names the other layout has been moved there.
Interleave interleave_shown_by_header(const RomImage& image) {
    const CartridgeHeader header =
        header_read(image.bytes, image.hirom ? HIROM_HEADER : LOROM_HEADER);
    const uint8_t layout = map_layout(header.map_mode);
    if (!image.hirom && map_is_exhirom(header.map_mode, image.rom_size)) return Interleave::EXHIROM;
    if (settings.force_interleaved2) return Interleave::BIT_SHUFFLE;

    const bool misplaced =
        image.hirom ? layout == MAP_LOROM || layout == MAP_SA1
                    : layout == MAP_HIROM && !header.name.starts_with("TREASURE HUNTER G");
    return misplaced || settings.force_interleaved ? Interleave::PLAIN : Interleave::NONE;
}

bool anything_is_forced() {
    return settings.force_lorom || settings.force_hirom || settings.force_interleaved ||
           settings.force_interleaved2 || settings.force_pal || settings.force_superfx ||
           settings.force_dsp1 || settings.force_sa1 || settings.force_c4 || settings.force_sdd1;
}

// These titles are a letter too long, and their last letter sits where the map byte should.
Interleave allow_for_overlong_titles(RomImage& image, Interleave interleave) {
    const std::string lorom_name = header_read(image.bytes, LOROM_HEADER).name;
    if (lorom_name == "YUYU NO QUIZ DE GO!GO!" || lorom_name == "SP MOMOTAROU DENTETSU2") {
        image.hirom = false;
        return Interleave::NONE;
    }
    if (image.rom_size == MEGABYTE &&
        header_read(image.bytes, HIROM_HEADER).name == "WWF SUPER WRESTLEMANIA") {
        rom_deinterleave(image, Interleave::ODD_HALVES_FIRST);
    }
    return interleave;
}

// An image that stops inside a unit has been cut off after its last byte, as homebrew often is. All
// of it is kept, and the rest of the unit reads 0; but the ROM area holds no more than 6 MB.
uint32_t calculated_size(size_t length) {
    const size_t units = (length + ROM_SIZE_UNIT - 1) / ROM_SIZE_UNIT;
    return static_cast<uint32_t>(std::min<size_t>(units * ROM_SIZE_UNIT, MAX_ROM_SIZE));
}

bool layout_agrees_with_scores(const RomImage& image) {
    const Scores scores = score(image);
    return scores.favour_hirom() == image.hirom && scores.best() >= 0;
}

}  // namespace

bool rom_arrange(RomImage& image, Interleaving interleaving) {
    const Scores scores = score(image);
    remove_hidden_copier_header(image, scores);
    image.rom_size = calculated_size(image.bytes.size());
    image.bytes.resize(image.rom_size);
    restore_first_megabyte(image);

    image.hirom = !settings.force_lorom && (settings.force_hirom || scores.favour_hirom());
    image.exhirom_reordered = false;
    if (interleaving == Interleaving::RULED_OUT || settings.force_not_interleaved) return true;

    Interleave interleave = interleave_shown_by_header(image);
    if (!anything_is_forced()) interleave = allow_for_overlong_titles(image, interleave);
    if (interleave == Interleave::NONE) return true;
    rom_deinterleave(image, interleave);
    return layout_agrees_with_scores(image);
}
