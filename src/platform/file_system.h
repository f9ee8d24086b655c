// The device's folders. Its paths have "\" between their parts and start from its root folder;
// one that begins with "/" is the desktop's own.
#pragma once

#include <string>
#include <vector>

#include "platform/text.h"

// The name under which the C library opens the file.
std::string native_path(TextView path);

// Does nothing when the folder is there.
void CreateDirectoryW(TextView path);

// The names of a folder's ordinary files that match, whatever their case, in alphabetical order.
std::vector<Text> FindFilesW(TextView folder, TextView pattern);
