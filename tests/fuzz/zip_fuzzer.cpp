// Any archive, or any compressed data as the one member of a sound archive. The first byte is 0 for
// the former, or else the member's method and flags.
#include "cartridge/rom_image.h"
#include "fixtures/cartridge_image.h"
#include "fixtures/zip_encoders.h"
#include "fixtures/zip_writer.h"
#include "fuzz/fuzz_target.h"
#include "support/bytes.h"

// Each seed starts with the byte that fuzz_one reads first, so the layout here and the parsing
// there must change together.
std::vector<Bytes> fuzz_seeds() {
    // The low four bits are the method and the high four the flags: 0x26 is method 6 with flags 2.
    constexpr uint8_t methods_and_flags[] = {0x01, 0x02, 0x03, 0x04, 0x05,
                                             0x06, 0x26, 0x46, 0x66, 0x08};
    const Bytes part = compressible_bytes(512);
    std::vector<Bytes> seeds{
        joined({0}, zip_archive({zip_member("sf1234a", part), zip_member("sf1234b", part)}))};
    for (const uint8_t kind : methods_and_flags) {
        const uint16_t method = kind & 0x0F, flags = kind >> 4;
        seeds.push_back(joined({0}, zip_archive({zip_member("game.1", part, method, flags),
                                                 zip_member("game.2", part)},
                                                "comment")));
        // 0xA000 still fits the two size bytes that follow the kind in the seed.
        const ZipMember large = zip_member("", compressible_bytes(0xA000), method, flags);
        seeds.push_back(joined({kind, low_byte(large.size), high_byte(large.size)}, large.data));
    }
    return seeds;
}

void fuzz_one(ByteReader input) {
    const uint8_t kind = input.byte();
    // The size is taken as it comes, so it may disagree with what the data unpacks to.
    const uint32_t size = kind != 0 ? input.little_endian(2) : 0;
    Bytes file = joined({}, take_rest(input));
    if (kind != 0) {
        const uint16_t method = kind & 0x0F, flags = kind >> 4;
        file = zip_archive(
            {{.name = "game.smc", .method = method, .flags = flags, .size = size, .data = file}});
    }
    RomImage image;
    // Either answer is right for arbitrary input, so the result is dropped.
    static_cast<void>(rom_image_read(fuzz_folder().write("game.zip", file), image));
}
