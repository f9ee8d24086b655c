// A reader of zip archives. The central directory at the archive's end lists the members; one entry
// of it is current at a time, and that member can be opened and then read in one piece.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cartridge/zip/zip_input.h"
#include "support/files.h"

enum class ZipResult {
    OK,
    END_OF_LIST,
    BAD_ARCHIVE,  // its records are cut short, or contradict each other
    UNSUPPORTED_METHOD,
    ENCRYPTED,
    BAD_DATA,
    CRC_MISMATCH,
};

enum ZipMethod : uint16_t {
    ZIP_STORED = 0,
    ZIP_SHRINK = 1,
    ZIP_REDUCE_1 = 2,
    ZIP_REDUCE_2,
    ZIP_REDUCE_3,
    ZIP_REDUCE_4,
    ZIP_IMPLODE = 6,
    ZIP_DEFLATE = 8,
};

enum ZipFlag : uint16_t {
    ZIP_ENCRYPTED = 0x01,
    ZIP_IMPLODE_LARGE_DICTIONARY = 0x02,
    ZIP_IMPLODE_LITERAL_TREE = 0x04,
    ZIP_SIZES_FOLLOW_DATA = 0x08,  // the local header has no CRC and no sizes
};

struct ZipEntry {
    uint32_t flags, method;
    uint32_t crc, compressed_size, uncompressed_size;
    uint32_t local_header_offset;
    std::string name;
};

struct ZipArchive {
    File file;
    uint32_t entry_count = 0;
    uint64_t correction = 0;  // the bytes in front of the archive, which its offsets leave out
    uint64_t directory_offset = 0;

    ZipEntry entry{};                 // the current one
    uint32_t entries_read = 0;        // in this walk through the directory
    uint64_t records_read_total = 0;  // since it was opened: what looking members up has cost
    uint64_t entry_offset = 0, next_entry_offset = 0;

    // The directory is walked more than once (to choose a member, then to find a split image's
    // parts), so it is read a window at a time rather than an entry at a time.
    std::vector<uint8_t> directory_window;
    uint64_t directory_window_start = 0;
};

Outcome zip_open(const std::string& path, ZipArchive& archive);

ZipResult zip_first_entry(ZipArchive& archive);
ZipResult zip_next_entry(ZipArchive& archive);

// Where an entry lies in the directory, so that it can be made the current one again at once.
struct ZipPlace {
    uint64_t offset;
    uint32_t index;
};

ZipPlace zip_entry_place(const ZipArchive& archive);
ZipResult zip_go_to_entry(ZipArchive& archive, ZipPlace place);

// Where the first entry of exactly each of these names lies, if it is there, in one walk through
// the directory.
std::vector<std::optional<ZipPlace>> zip_locate_entries(ZipArchive& archive,
                                                        std::span<const std::string> names);

// Checks the current member's local header, and points `input` at the data behind it.
ZipResult zip_open_entry(ZipArchive& archive, ZipInput& input);

// Decompresses an opened member and checks its CRC. `destination` has its uncompressed size.
ZipResult zip_read_entry(const ZipEntry& entry, ZipInput& input, std::span<uint8_t> destination);
