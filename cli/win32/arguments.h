#pragma once

#include <string>
#include <string_view>
#include <vector>

// The command line's arguments as the core takes them: UTF-8 from the UTF-16 that Windows
// gives. A lone surrogate (no valid UTF-16) becomes the three bytes it would take in UTF-8,
// which the core refuses as it refuses any byte that is no UTF-8, as the window refuses it.
std::string Utf8Argument(std::wstring_view argument);
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);
