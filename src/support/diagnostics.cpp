/*
 * Hands its variable arguments on to `vfprintf`, unless there is no stream.
 */
#include "support/diagnostics.h"

#include <cstdarg>

void diagnostic_print(std::FILE* stream, const char* format, ...) {
    if (stream == nullptr) return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
}
