#include "core/text/list_text.h"

#include <algorithm>
#include <utility>

#include "core/error/exception.h"
#include "core/text/utf8_text.h"

namespace {

std::string Utf8FromUtf16(std::string_view bytes, bool bigEndian) {
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    };
    const std::size_t units = bytes.size() / 2;
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t code = unit(i);
        if (IsHighSurrogate(code) && i + 1 < units && IsLowSurrogate(unit(i + 1))) {
            AppendUtf8(text, 0x10000 + ((code - 0xD800) << 10) + (unit(++i) - 0xDC00));
        } else {
            AppendUtf8(text, IsHighSurrogate(code) || IsLowSurrogate(code) ? 0xFFFD : code);
        }
    }
    if (bytes.size() % 2 != 0) AppendUtf8(text, 0xFFFD);
    return text;
}

}  // namespace

std::string ListText(std::string_view bytes, const AnsiText& ansi) {
    if (bytes.starts_with("\xFF\xFE")) return Utf8FromUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return Utf8FromUtf16(bytes.substr(2), true);
    // ValidUtf8 drops one more: a list saved twice over with a mark still reads as typed.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const bool marked = bytes.starts_with(kByteOrderMark);
    if (marked) bytes.remove_prefix(kByteOrderMark.size());
    const std::size_t bad = FirstInvalidUtf8(bytes);
    if (bad == std::string_view::npos) return ValidUtf8(bytes);
    // The code page is asked only for a list without a mark: one with UTF-8's mark is UTF-8
    // that was damaged, and read in the code page its mark would become letters.
    if (!marked && ansi) {
        if (std::optional<std::string> text = ansi(bytes)) return *std::move(text);
    }
    const auto line =
        std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bad), '\n') + 1;
    throw Exception("line " + std::to_string(line) +
                    " is not UTF-8: save the list as UTF-8 (in Notepad, Save As with the "
                    "encoding UTF-8) and give it again");
}
