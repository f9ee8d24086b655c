// The handheld's text is UTF-16. The engine's, and the paths it is given, are UTF-8.
#pragma once

#include <string>
#include <string_view>

using Text = std::u16string;
using TextView = std::u16string_view;

Text to_wide(std::string_view text);
std::string to_narrow(TextView text);
