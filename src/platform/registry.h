// The device's settings store: named numbers and texts under a key.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/text.h"

struct RegistryKey;

// Also makes what was written permanent.
void RegCloseKey(RegistryKey* key);

using OpenKey = std::unique_ptr<RegistryKey, decltype(&RegCloseKey)>;

// Opens the key, or makes it.
OpenKey RegCreateKeyExW(TextView path);

// False, with `value` left alone, when there is no such value or it is of another kind.
bool RegQueryValueExW(const OpenKey& key, TextView name, uint32_t& value);
bool RegQueryValueExW(const OpenKey& key, TextView name, Text& value);

void RegSetValueExW(const OpenKey& key, TextView name, uint32_t value);
void RegSetValueExW(const OpenKey& key, TextView name, TextView value);
