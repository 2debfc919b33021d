#pragma once

#include <algorithm>
#include <string_view>

// Numbers in an answer or an address are plain ASCII digits: a general conversion would also
// take a sign, a blank or a "0x" that no status, length or port may carry.
inline bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
