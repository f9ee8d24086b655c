#include "cartridge/ips_patch.h"

#include <algorithm>
#include <string_view>

#include "cartridge/companion_files.h"
#include "support/files.h"

namespace {

constexpr std::string_view SIGNATURE = "PATCH";
constexpr int32_t END_MARK = 0x454F46;  // "EOF"
constexpr int32_t END_OF_FILE = -1;

int32_t ips_read_number(std::FILE* file, int width) {
    int32_t number = 0;
    for (int i = 0; i < width; ++i) {
        const int byte = std::fgetc(file);
        if (byte == EOF) return END_OF_FILE;
        number = number << 8 | byte;
    }
    return number;
}

bool read_signature(std::FILE* file) {
    return std::ranges::all_of(SIGNATURE, [&](char letter) { return std::fgetc(file) == letter; });
}

// The bytes that a record stands for. False when the file ends first; `data` then has what there
// was.
bool read_record_data(std::FILE* file, std::vector<uint8_t>& data, int32_t& length) {
    data.clear();
    length = ips_read_number(file, 2);
    if (length == END_OF_FILE) return false;
    if (length != 0) {
        data.resize(static_cast<size_t>(length));
        data.resize(std::fread(data.data(), 1, data.size(), file));
        return std::ssize(data) == length;
    }
    length = ips_read_number(file, 2);
    const int32_t fill = ips_read_number(file, 1);
    if (fill == END_OF_FILE) return false;
    data.assign(static_cast<size_t>(length), static_cast<uint8_t>(fill));
    return true;
}

// False when the patching ends with this record.
bool apply_record(std::FILE* file, int32_t offset, std::vector<uint8_t>& image) {
    std::vector<uint8_t> data;
    int32_t length = 0;
    const bool whole = read_record_data(file, data, length);
    if (offset + length > static_cast<int32_t>(MAX_ROM_SIZE)) return false;
    // Below 0 lies the copier header, which is gone.
    if (offset < 0 || data.empty()) return whole;

    const auto start = static_cast<size_t>(offset);
    if (whole) image.resize(std::max(image.size(), start + data.size()));
    if (start < image.size()) {
        std::copy_n(data.begin(), std::min(data.size(), image.size() - start), &image[start]);
    }
    return whole;
}

}  // namespace

void ips_apply(const std::string& rom_path, RomImage& image) {
    // Anything but a plain file is as if there were no patch.
    File file;
    if (!file_open_to_read(path_with_suffix(rom_path, ".ips"), file) ||
        !read_signature(file.get())) {
        return;
    }

    // A patch addresses the file as it is on disk.
    const int32_t header_size = image.header_count != 0 ? COPIER_HEADER_SIZE : 0;
    for (;;) {
        const int32_t offset = ips_read_number(file.get(), 3);
        if (offset == END_MARK) break;
        if (offset == END_OF_FILE) return;
        if (!apply_record(file.get(), offset - header_size, image.bytes)) return;
    }
    const int32_t new_size = ips_read_number(file.get(), 3);
    if (new_size != END_OF_FILE && new_size - header_size < std::ssize(image.bytes)) {
        image.bytes.resize(static_cast<size_t>(std::max(new_size - header_size, 0)));
    }
}
