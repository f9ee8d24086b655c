/*
 * Encodes UTF-16 text as bytes, two per code unit in either order, and adds no byte order mark.
 */
#pragma once

#include "fixtures/test_files.h"
#include "platform/text.h"

inline Bytes utf16_file(TextView text, bool big_endian = false) {
    Bytes file;
    for (const char16_t unit : text) {
        file.push_back(static_cast<uint8_t>(big_endian ? unit >> 8 : unit));
        file.push_back(static_cast<uint8_t>(big_endian ? unit : unit >> 8));
    }
    return file;
}
