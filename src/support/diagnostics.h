// The lines that the emulated chips print about what they do not emulate.
#pragma once

#include <cstdio>

// Where the lines go; null drops them.
struct DiagnosticStreams {
    std::FILE* output = stdout;
    std::FILE* error = stderr;
};
inline DiagnosticStreams diagnostic_streams;

[[gnu::format(printf, 2, 3)]] void diagnostic_print(std::FILE* stream, const char* format, ...);
