/*
 * Turns a list file's bytes into UTF-8: a UTF-16 byte-order mark sends the rest through
 * Utf8FromUtf16 in that byte order, else a UTF-8 mark is dropped and ValidUtf8 reads what remains.
 */
#include "core/cli/list_text.h"

#include "core/cli/utf8_text.h"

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
            // A high unit 0xD83D followed by the low unit 0xDE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600, and ++i consumes the low unit so it is not read again.
            AppendUtf8(text, 0x10000 + ((code - 0xD800) << 10) + (unit(++i) - 0xDC00));
        } else {
            AppendUtf8(text, IsHighSurrogate(code) || IsLowSurrogate(code) ? 0xFFFD : code);
        }
    }
    // An odd byte count leaves one byte outside every unit; it becomes a single U+FFFD at the end.
    if (bytes.size() % 2 != 0) AppendUtf8(text, 0xFFFD);
    return text;
}

}  // namespace

std::string ListText(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return Utf8FromUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return Utf8FromUtf16(bytes.substr(2), true);
    // ValidUtf8 drops one more: a list saved twice over with a mark still reads as typed.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    return ValidUtf8(bytes);
}
