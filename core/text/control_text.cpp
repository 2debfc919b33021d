/*
 * Copies UTF-8 text, swapping each control character for its \xNN escape.
 */
#include "core/text/control_text.h"

namespace {

void AppendEscaped(std::string& out, unsigned char code) {
    constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[code >> 4];
    out += kHex[code & 0xF];
}

}  // namespace

std::string VisibleControls(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 || byte == 0x7F) {
            AppendEscaped(shown, byte);
            continue;
        }
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
        if (byte == 0xC2 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            // Here the second byte equals the code point, so C2 85 shows as \x85. A C2 at the end,
            // or before any other byte, is copied unchanged.
            if (next >= 0x80 && next <= 0x9F) {
                AppendEscaped(shown, next);
                ++i;
                continue;
            }
        }
        shown += utf8[i];
    }
    return shown;
}
