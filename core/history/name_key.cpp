#include "core/history/name_key.h"

#include "core/query/ladder_address.h"

std::string FoldedCase(std::string_view utf8) {
    std::string folded(utf8);
    // A lead byte is never a continuation byte, so a lead found in the scan starts a sequence,
    // in broken text too; its continuation is checked before it is changed.
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto c = static_cast<unsigned char>(folded[i]);
        if (c >= 'A' && c <= 'Z') {
            folded[i] = static_cast<char>(c + 0x20);
            continue;
        }
        if (i + 1 == folded.size()) break;
        const auto next = static_cast<unsigned char>(folded[i + 1]);
        unsigned char lead = c;
        unsigned char tail = next;
        if (c == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
            tail = next + 0x20;  // U+00C0-U+00DE
        } else if (c == 0xC5 && next == 0xB8) {
            lead = 0xC3;  // U+0178 to U+00FF
            tail = 0xBF;
        } else if (c == 0xD0 && next >= 0x80 && next <= 0x8F) {
            lead = 0xD1;  // U+0400-U+040F to U+0450-U+045F
            tail = next + 0x10;
        } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) {
            tail = next + 0x20;  // U+0410-U+041F to U+0430-U+043F
        } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) {
            lead = 0xD1;  // U+0420-U+042F to U+0440-U+044F
            tail = next - 0x20;
        } else if (c == 0xD2 && next == 0x90) {
            tail = 0x91;  // U+0490 to U+0491
        } else {
            continue;
        }
        folded[i] = static_cast<char>(lead);
        folded[i + 1] = static_cast<char>(tail);
        ++i;
    }
    return folded;
}

std::string NameKey(std::string_view name) { return FoldedCase(TrimTyped(name)); }
