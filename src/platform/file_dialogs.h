// Asking the user for a file.
#pragma once

#include <optional>

#include "platform/text.h"

struct FileRequest {
    TextView title;
    TextView filter_name;
    TextView patterns;  // separated by semicolons; case does not matter
    TextView file;      // what the dialog starts with
};

// The path chosen, in a form that the engine can open, or none when the user cancels.
std::optional<Text> GetOpenFileNameW(const FileRequest& request);
std::optional<Text> GetSaveFileNameW(const FileRequest& request);
