#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Byte-string operations with 1-based positions, where 0 means "not found". The page cuts
// are defined in these terms, so keeping them literal keeps the cuts checkable by hand.
namespace one_based {

// Position of the leftmost `needle` in `haystack`, exact bytes; 0 when absent or either is empty.
inline std::ptrdiff_t Pos(std::string_view needle, std::string_view haystack) {
    if (needle.empty() || haystack.empty() || needle.size() > haystack.size()) return 0;
    const std::size_t found = haystack.find(needle);
    return found == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(found) + 1;
}

// `count` bytes of `line` from 1-based `start`; a start below 1 counts as 1 without shortening
// the count, and a start past the end or a negative count gives the empty text.
inline std::string Copy(std::string_view line, std::ptrdiff_t start, std::ptrdiff_t count) {
    if (line.empty()) return {};
    if (start < 1) start = 1;
    const auto size = static_cast<std::ptrdiff_t>(line.size());
    if (start > size || count < 0) return {};
    const std::ptrdiff_t available = size - start + 1;
    return std::string(
        line.substr(static_cast<std::size_t>(start - 1),
                    static_cast<std::size_t>(count < available ? count : available)));
}

}  // namespace one_based
