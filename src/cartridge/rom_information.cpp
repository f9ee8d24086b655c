/*
 * Checks the loaded ROM against the checksum in its header and composes a line of text about it.
 * Everything is read from `memory_map` and `settings`, so both must be filled in first. The
 * checksum verdict is passed in by the caller rather than worked out again, and the finished line
 * is kept here until the next one replaces it.
 */
#include "cartridge/rom_information.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>

#include "cartridge/cartridge_header.h"
#include "cartridge/rom_loader.h"
#include "core/memory_map.h"
#include "core/settings.h"

namespace {

constexpr std::array rom_type_names = {"ROM", "ROM+RAM", "ROM+RAM+BAT"};
constexpr std::array rom_coprocessor_names = {
    "DSP1",     "SuperFX",  "OBC1",     "SA-1",         "S-DD1",    "S-RTC",
    "CoPro#6",  "CoPro#7",  "CoPro#8",  "CoPro#9",      "CoPro#10", "CoPro#11",
    "CoPro#12", "CoPro#13", "CoPro#14", "CoPro-Custom",
};

std::string information_line;

uint32_t sum_of_rom(uint32_t start, uint32_t length) {
    return std::accumulate(memory_map.rom + start, memory_map.rom + start + length, uint32_t{0});
}

// One 5 MB cartridge has a checksum that counts each byte once.
bool is_summed_without_mirrors() {
    const uint8_t* header = memory_map.rom + HIROM_HEADER;
    return memory_map.rom_size == 0x500000 && memory_map.hirom &&
           std::memcmp(header + 0xB0, "18AZ", 4) == 0 &&
           std::memcmp(header + 0xD5, "\x3A\xF9\x0D\x03\x00\x33\x00", 7) == 0;
}

// A size that is no power of two is two chips, and the smaller counts as often as it is mirrored.
uint16_t calculate_checksum() {
    const uint32_t first_chip = std::bit_floor(memory_map.rom_size);
    const uint32_t second_chip = memory_map.rom_size - first_chip;
    // For 3 MB the chips are 2 MB and 1 MB, and the second counts twice. For 5 MB they are 4 MB
    // and 1 MB, and it counts four times, except on the cartridge above.
    const uint32_t mirrors =
        second_chip == 0 || is_summed_without_mirrors() ? 1 : first_chip / second_chip;
    // Only the low 16 bits matter, so an overflow of the 32-bit product does no harm.
    return (sum_of_rom(0, first_chip) + sum_of_rom(first_chip, second_chip) * mirrors) & 0xFFFF;
}

std::string size_text() {
    constexpr unsigned ONE_MBIT = 7, LARGEST = 30;
    const unsigned code = memory_map.rom_size_code;
    // Tested before the shift, which a smaller code would make wrap around. Code 7 is 1 Mbit, and
    // code 10 is 1 << 3, or 8.
    if (code < ONE_MBIT || code > LARGEST) return "Corrupt";
    return std::to_string(1U << (code - ONE_MBIT)) + "Mbits";
}

std::string type_text() {
    if (memory_map.rom_type == 0) return "ROM only";
    const uint8_t contents = type_contents(memory_map.rom_type);
    // The names repeat every three values: contents of 4 give 4 % 3 = 1, "ROM+RAM", to which the
    // chip's name is then added.
    std::string text = rom_type_names[contents % rom_type_names.size()];
    if (contents < CONTENTS_WITH_CHIP) return text;
    return text + "+" + rom_coprocessor_names[type_chip(memory_map.rom_type)];
}

std::string sram_text() {
    constexpr unsigned LARGEST = 16;
    if (memory_map.sram_size > LARGEST) return "Corrupt";
    // The mask is one less than the size, so 0x1FFF gives 8. A mask of 0 gives 0, since the
    // division rounds down.
    return std::to_string((memory_map.sram_mask + 1) / 1024) + "Kb";
}

const char* rom_info_tv_name() {
    return settings.pal ? "PAL" : "NTSC";
}

}  // namespace

bool rom_checksum_is_good() {
    // The two stated numbers must complete each other, as 0x1234 and 0xEDCB do. If they don't, the
    // ROM is not summed at all.
    return memory_map.rom_checksum + memory_map.rom_complement == 0xFFFF &&
           memory_map.rom_checksum == calculate_checksum();
}

void rom_compose_information_line(bool checksum_good) {
    std::array<char, 256> line{};
    // A longer text is cut to 255 characters, and the company to two.
    std::snprintf(line.data(), line.size(),
                  "\"%s\" [%s] %s, %s, Type: %s, Mode: %02x, TV: %s, S-RAM: %s, ROMId: %s "
                  "Company: %2.2s",
                  memory_map.rom_name.c_str(), checksum_good ? "checksum ok" : "bad checksum",
                  memory_map.hirom ? "HiROM" : "LoROM", size_text().c_str(), type_text().c_str(),
                  map_layout(memory_map.map_mode), rom_info_tv_name(), sram_text().c_str(),
                  memory_map.rom_id.c_str(), memory_map.company.c_str());
    information_line = line.data();
}

const std::string& rom_information_line() {
    // The reference stays valid, but its text changes with the next composing. It is empty before
    // the first.
    return information_line;
}
