#include "cartridge/zip/zip_archive.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <vector>

#include "support/byte_reader.h"

namespace {

constexpr std::array<uint8_t, 4> END_SIGNATURE = {'P', 'K', 5, 6};
constexpr uint32_t ENTRY_SIGNATURE = 0x02014B50;
constexpr uint32_t LOCAL_SIGNATURE = 0x04034B50;

constexpr size_t END_RECORD_SIZE = 22;
constexpr size_t ENTRY_HEADER_SIZE = 46;
constexpr size_t LOCAL_HEADER_SIZE = 30;

bool seek(std::FILE* file, uint64_t position) {
    return position <= LONG_MAX && std::fseek(file, static_cast<long>(position), SEEK_SET) == 0;
}

// Fewer bytes when the file ends first.
std::vector<uint8_t> read_at(std::FILE* file, uint64_t position, size_t count) {
    if (count == 0 || !seek(file, position)) return {};
    std::vector<uint8_t> bytes(count);
    bytes.resize(std::fread(bytes.data(), 1, count, file));
    return bytes;
}

// Up to `count` bytes of the directory, fewer when the file ends first. They last until the next
// call.
std::span<const uint8_t> read_directory(ZipArchive& archive, uint64_t position, size_t count) {
    constexpr size_t WINDOW = 0x10000;
    std::vector<uint8_t>& window = archive.directory_window;
    const uint64_t start = archive.directory_window_start;
    if (position < start || position - start + count > window.size()) {
        archive.directory_window_start = position;
        window = read_at(archive.file.get(), position, std::max(count, WINDOW));
    }
    const auto bytes =
        std::span<const uint8_t>(window).subspan(position - archive.directory_window_start);
    return bytes.first(std::min(count, bytes.size()));
}

// A comment of up to 65,535 bytes may follow the end record, so it is looked for backwards from the
// file's end, in windows that overlap by the length of its signature. A record at the very start of
// the file has no member in front of it, and does not count.
std::optional<uint64_t> find_end_record(std::FILE* file) {
    constexpr uint64_t FURTHEST = 0xFFFF + END_RECORD_SIZE;
    constexpr size_t STEP = 1024, WINDOW = STEP + END_SIGNATURE.size();
    const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : 0;
    if (size <= 0) return std::nullopt;

    const uint64_t limit = std::min(static_cast<uint64_t>(size), FURTHEST);
    for (uint64_t back = END_SIGNATURE.size(); back < limit;) {
        back = std::min(back + STEP, limit);
        const uint64_t start = static_cast<uint64_t>(size) - back;
        const std::vector<uint8_t> window = read_at(file, start, WINDOW);
        const auto found =
            std::search(window.begin(), window.end(), END_SIGNATURE.begin(), END_SIGNATURE.end());
        if (found == window.end()) continue;
        const uint64_t position = start + static_cast<uint64_t>(found - window.begin());
        return position != 0 ? std::optional(position) : std::nullopt;
    }
    return std::nullopt;
}

bool read_end_record(ZipArchive& archive, uint64_t position) {
    const std::vector<uint8_t> bytes = read_at(archive.file.get(), position, END_RECORD_SIZE);
    ByteReader record(bytes);
    record.skip(END_SIGNATURE.size());
    const uint32_t this_disk = record.little_endian(2);
    const uint32_t directory_disk = record.little_endian(2);
    const uint32_t entries_on_this_disk = record.little_endian(2);
    archive.entry_count = record.little_endian(2);
    const uint64_t directory_size = record.little_endian(4);
    archive.directory_offset = record.little_endian(4);
    record.skip(2);  // the comment's length

    const uint64_t directory_end = archive.directory_offset + directory_size;
    archive.correction = position - directory_end;
    return record.ok() && this_disk == 0 && directory_disk == 0 &&
           entries_on_this_disk == archive.entry_count && position >= directory_end;
}

// What a member's local header and its directory entry have in common.
struct CommonFields {
    ZipEntry entry;
    uint32_t name_length, extra_length;
};

CommonFields read_common_fields(ByteReader& header) {
    CommonFields fields{};
    header.skip(2);  // the version needed
    fields.entry.flags = header.little_endian(2);
    fields.entry.method = header.little_endian(2);
    header.skip(4);  // the time and date
    fields.entry.crc = header.little_endian(4);
    fields.entry.compressed_size = header.little_endian(4);
    fields.entry.uncompressed_size = header.little_endian(4);
    fields.name_length = header.little_endian(2);
    fields.extra_length = header.little_endian(2);
    return fields;
}

ZipResult zip_read_entry_header(ZipArchive& archive) {
    const uint64_t position = archive.next_entry_offset + archive.correction;
    ByteReader header(read_directory(archive, position, ENTRY_HEADER_SIZE));
    if (header.little_endian(4) != ENTRY_SIGNATURE) return ZipResult::BAD_ARCHIVE;
    header.skip(2);  // the version that made it
    CommonFields fields = read_common_fields(header);
    const uint32_t comment_length = header.little_endian(2);
    header.skip(8);  // the disk and the attributes
    fields.entry.local_header_offset = header.little_endian(4);
    if (!header.ok()) return ZipResult::BAD_ARCHIVE;

    const auto name = read_directory(archive, position + ENTRY_HEADER_SIZE, fields.name_length);
    if (name.size() != fields.name_length) return ZipResult::BAD_ARCHIVE;
    archive.entry = fields.entry;
    archive.entry.name.assign(name.begin(), name.end());
    archive.entry_offset = archive.next_entry_offset;
    archive.next_entry_offset +=
        ENTRY_HEADER_SIZE + fields.name_length + fields.extra_length + comment_length;
    ++archive.entries_read;
    ++archive.records_read_total;
    return ZipResult::OK;
}

bool agrees_with_directory(const CommonFields& local, const ZipEntry& entry) {
    if (local.entry.method != entry.method || local.name_length != entry.name.size()) return false;
    return (local.entry.flags & ZIP_SIZES_FOLLOW_DATA) ||
           (local.entry.crc == entry.crc && local.entry.compressed_size == entry.compressed_size &&
            local.entry.uncompressed_size == entry.uncompressed_size);
}

}  // namespace

Outcome zip_open(const std::string& path, ZipArchive& archive) {
    if (Outcome opened = file_open_to_read(path, archive.file); !opened) return opened;
    const std::optional<uint64_t> end_record = find_end_record(archive.file.get());
    if (!end_record || !read_end_record(archive, *end_record)) {
        return Outcome::failure("Not a zip archive, or not the whole of one");
    }
    return Outcome::success();
}

ZipResult zip_first_entry(ZipArchive& archive) {
    archive.entries_read = 0;
    archive.next_entry_offset = archive.directory_offset;
    return zip_next_entry(archive);
}

ZipResult zip_next_entry(ZipArchive& archive) {
    if (archive.entries_read == archive.entry_count) return ZipResult::END_OF_LIST;
    return zip_read_entry_header(archive);
}

ZipPlace zip_entry_place(const ZipArchive& archive) {
    return {archive.entry_offset, archive.entries_read - 1};
}

ZipResult zip_go_to_entry(ZipArchive& archive, ZipPlace place) {
    archive.next_entry_offset = place.offset;
    archive.entries_read = place.index;
    return zip_next_entry(archive);
}

std::vector<std::optional<ZipPlace>> zip_locate_entries(ZipArchive& archive,
                                                        std::span<const std::string> names) {
    std::vector<std::optional<ZipPlace>> places(names.size());
    for (ZipResult result = zip_first_entry(archive); result == ZipResult::OK;
         result = zip_next_entry(archive)) {
        const auto name = std::ranges::find(names, archive.entry.name);
        if (name == names.end()) continue;
        auto& place = places[static_cast<size_t>(name - names.begin())];
        if (!place) place = zip_entry_place(archive);
    }
    return places;
}

ZipResult zip_open_entry(ZipArchive& archive, ZipInput& input) {
    const ZipEntry& entry = archive.entry;
    const uint64_t position = entry.local_header_offset + archive.correction;
    const std::vector<uint8_t> bytes = read_at(archive.file.get(), position, LOCAL_HEADER_SIZE);
    ByteReader header(bytes);
    const uint32_t signature = header.little_endian(4);
    const CommonFields local = read_common_fields(header);
    if (!header.ok() || signature != LOCAL_SIGNATURE || !agrees_with_directory(local, entry)) {
        return ZipResult::BAD_ARCHIVE;
    }
    // Without the password its data is noise, and a stored member would pass for an image.
    if ((entry.flags | local.entry.flags) & ZIP_ENCRYPTED) return ZipResult::ENCRYPTED;
    if (entry.method > ZIP_IMPLODE && entry.method != ZIP_DEFLATE) {
        return ZipResult::UNSUPPORTED_METHOD;
    }
    const uint64_t data = position + LOCAL_HEADER_SIZE + local.name_length + local.extra_length;
    if (!seek(archive.file.get(), data)) return ZipResult::BAD_ARCHIVE;
    input = {.file = archive.file.get(), .unfetched = entry.compressed_size};
    return ZipResult::OK;
}
