// Whole-file reading and writing. Paths are UTF-8 and used exactly as given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "support/outcome.h"

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// True only when there is certainly no such file; one that cannot be examined is not missing.
bool file_is_missing(const std::string& path);

// Opens a plain file to read it. Opening a pipe would wait for its writer or let one go on, and
// opening a device may do something of itself, such as making a terminal ours; so anything else is
// refused with a reason that says what it is, and opening it never waits.
Outcome file_open_to_read(const std::string& path, File& file);

// Opens a plain file, made if it is missing, to add to its end. Anything else is refused, as above.
Outcome file_open_to_append(const std::string& path, File& file);

// Success when `path` names a plain file or nothing at all, which a save may replace.
Outcome file_check_target(const std::string& path);

// Reads the first `limit` bytes of a file, or all of a shorter one.
Outcome file_read(const std::string& path, size_t limit, std::vector<uint8_t>& bytes);

// The same, but a gzip file is inflated on the way, and a damaged one is a failure.
Outcome file_read_inflated(const std::string& path, size_t limit, std::vector<uint8_t>& bytes);

// The same again, but behind what `bytes` holds already, which counts towards `limit`.
Outcome file_append_inflated(const std::string& path, size_t limit, std::vector<uint8_t>& bytes);

// Writes a temporary file beside `path`, flushes it to the disk and renames it. Whatever happens,
// `path` holds either all of its old contents or all of the new. Only a plain file is replaced.
Outcome file_replace(const std::string& path, std::span<const uint8_t> bytes);
