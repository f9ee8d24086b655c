/*
 * Loads the log of transfers from its file and writes it back once it has grown. Reading sets
 * `count` and `saved_count` to the same number, and writing compares the two to see whether there
 * is anything new. A read that fails leaves its path in `unread_path`, by which the later write
 * knows to keep off that file.
 */
#include "cartridge/sdd1_log_file.h"

#include <algorithm>
#include <cstring>

#include "cartridge/companion_files.h"
#include "chips/sdd1/sdd1.h"
#include "core/memory_map.h"
#include "support/files.h"

namespace {

constexpr size_t RECORD_SIZE = 8;
static_assert(sizeof(Sdd1LogRecord) == RECORD_SIZE);

// The log file that was there but could not be read, if any.
std::string unread_path;

std::string log_path() {
    return shell_rom_file_name(".dat");
}

// Whether `a` comes before `b` in the file.
bool sdd1_compare_records(const Sdd1LogRecord& a, const Sdd1LogRecord& b) {
    const auto source = [](const Sdd1LogRecord& record) {
        return long_address(record.bank, record.address_high << 8 | record.address_low);
    };
    return source(a) < source(b);
}

}  // namespace

void sdd1_read_log_file() {
    sdd1_log = {};
    unread_path.clear();
    const std::string path = log_path();
    std::vector<uint8_t> bytes;
    if (!file_read(path, Sdd1Log::CAPACITY * RECORD_SIZE, bytes)) {
        if (!file_is_missing(path)) unread_path = path;
        return;
    }
    // A last piece of fewer than 8 bytes is dropped: 20 bytes give two records.
    for (; (sdd1_log.count + 1) * RECORD_SIZE <= bytes.size(); ++sdd1_log.count) {
        std::memcpy(&sdd1_log.records[sdd1_log.count], &bytes[sdd1_log.count * RECORD_SIZE],
                    RECORD_SIZE);
    }
    sdd1_log.saved_count = sdd1_log.count;
}

void sdd1_write_log_file() {
    const std::string path = log_path();
    if (sdd1_log.count == sdd1_log.saved_count || path == unread_path) return;

    Sdd1LogRecord* first = sdd1_log.records.data();
    // This reorders the live log itself, so an index into it does not survive a save.
    std::stable_sort(first, first + sdd1_log.count, sdd1_compare_records);
    const std::span bytes(reinterpret_cast<const uint8_t*>(first), sdd1_log.count * RECORD_SIZE);
    if (file_replace(path, bytes)) sdd1_log.saved_count = sdd1_log.count;
}
