#include "cartridge/ips_patch.h"

#include <algorithm>
#include <string_view>

#include "cartridge/companion_files.h"
#include "support/files.h"

namespace {

constexpr std::string_view SIGNATURE = "PATCH";
constexpr int32_t END_MARK = 0x454F46;  // "EOF"
constexpr int32_t END_OF_FILE = -1;

// A patch may write every byte of the largest image four times over, which no real one comes near.
// A run costs a patch 8 bytes and fills up to 65,535, so without a limit one of 6 MB could ask for
// 50 GB.
constexpr int64_t MOST_BYTES_WRITTEN = int64_t{4} * MAX_ROM_SIZE;

// Nor is a real patch as long as that. A run of no bytes costs nothing to apply, but a file of
// gigabytes of them would keep the load reading for minutes.
constexpr int64_t LONGEST_PATCH = MOST_BYTES_WRITTEN;

// The open patch, and how far into it the records have been read.
struct PatchFile {
    std::FILE* file;
    int64_t position = 0;
};

int32_t ips_read_number(PatchFile& patch, int width) {
    int32_t number = 0;
    for (int i = 0; i < width; ++i) {
        const int byte = std::fgetc(patch.file);
        if (byte == EOF) return END_OF_FILE;
        ++patch.position;
        number = number << 8 | byte;
    }
    return number;
}

bool read_signature(PatchFile& patch) {
    return std::ranges::all_of(SIGNATURE,
                               [&](char letter) { return ips_read_number(patch, 1) == letter; });
}

std::string in_megabytes(int64_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

Outcome cut_off() {
    return Outcome::failure("The patch is cut off");
}

// The record after its offset: the bytes that it stands for, as far as the file has them. The
// patching ends with it when it fails.
Outcome read_record_data(PatchFile& patch, int32_t offset, int64_t& allowance,
                         std::vector<uint8_t>& data) {
    int32_t length = ips_read_number(patch, 2);
    int32_t fill = END_OF_FILE;
    if (length == 0) {
        length = ips_read_number(patch, 2);
        fill = ips_read_number(patch, 1);
        if (fill == END_OF_FILE) return cut_off();
    }
    if (length == END_OF_FILE) return cut_off();
    if (offset + length > static_cast<int32_t>(MAX_ROM_SIZE)) {
        return Outcome::failure("The patch reaches beyond 6 MB");
    }
    allowance -= length;
    if (allowance < 0) {
        return Outcome::failure("The patch would write more than " +
                                in_megabytes(MOST_BYTES_WRITTEN));
    }
    if (fill != END_OF_FILE) {
        data.assign(static_cast<size_t>(length), static_cast<uint8_t>(fill));
        return Outcome::success();
    }
    data.resize(static_cast<size_t>(length));
    data.resize(std::fread(data.data(), 1, data.size(), patch.file));
    patch.position += std::ssize(data);
    return std::ssize(data) == length ? Outcome::success() : cut_off();
}

Outcome apply_record(PatchFile& patch, int32_t offset, int64_t& allowance,
                     std::vector<uint8_t>& image) {
    std::vector<uint8_t> data;
    Outcome read = read_record_data(patch, offset, allowance, data);
    // Below 0 lies the copier header, which is gone.
    if (offset < 0 || data.empty()) return read;

    const auto start = static_cast<size_t>(offset);
    if (read) image.resize(std::max(image.size(), start + data.size()));
    if (start < image.size()) {
        std::copy_n(data.begin(), std::min(data.size(), image.size() - start), &image[start]);
    }
    return read;
}

}  // namespace

Outcome ips_apply(const std::string& rom_path, RomImage& image) {
    // Anything but a plain file is as if there were no patch.
    File file;
    if (!file_open_to_read(path_with_suffix(rom_path, ".ips"), file)) return Outcome::success();
    PatchFile patch{file.get()};
    if (!read_signature(patch)) return Outcome::success();

    // A patch addresses the file as it is on disk.
    const int32_t header_size = image.header_count != 0 ? COPIER_HEADER_SIZE : 0;
    int64_t allowance = MOST_BYTES_WRITTEN;
    for (;;) {
        if (patch.position > LONGEST_PATCH) {
            return Outcome::failure("The patch is longer than " + in_megabytes(LONGEST_PATCH));
        }
        const int32_t offset = ips_read_number(patch, 3);
        if (offset == END_MARK) break;
        if (offset == END_OF_FILE) return cut_off();  // before its end mark
        Outcome applied = apply_record(patch, offset - header_size, allowance, image.bytes);
        if (!applied) return applied;
    }
    const int32_t new_size = ips_read_number(patch, 3);
    if (new_size != END_OF_FILE && new_size - header_size < std::ssize(image.bytes)) {
        image.bytes.resize(static_cast<size_t>(std::max(new_size - header_size, 0)));
    }
    return Outcome::success();
}
