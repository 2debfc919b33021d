/*
 * Every function here walks UTF-8 one sequence at a time through SequenceLength, which accepts
 * only the shortest form of a code point up to U+10FFFF that is not a surrogate, and returns 0 for
 * anything else. ValidUtf8, FirstInvalidUtf8, FirstUtf16Units and Utf16FromUtf8 all treat a 0 as
 * one bad byte and step past just that byte, so the next byte starts a fresh sequence. AppendUtf8
 * goes the other way, from a code point to its bytes.
 */
#include "core/text/utf8_text.h"

#include <cstdint>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid sequence at the start of `bytes`, or 0 when there is none.
std::size_t SequenceLength(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    char32_t least = 0;
    char32_t code = 0;
    // Leads 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start an overlong
    // two-byte form, so none of them starts a sequence.
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) {
        length = 2, least = 0x80, code = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3, least = 0x800, code = lead & 0x0F;
    } else if (lead < 0xF5) {
        length = 4, least = 0x10000, code = lead & 0x07;
    } else {
        // A lead of 0xF5 or above would give a code point past U+10FFFF before any continuation
        // byte is read: 0xF5 alone already means 0x140000.
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!IsContinuation(byte)) return 0;
        code = code << 6 | (byte & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // `least` refuses overlong forms: E0 80 80 decodes to 0, which needs one byte, not three, so
    // it is refused here.
    if (code < least || surrogate || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string ValidUtf8(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = SequenceLength(bytes);
        if (length == 0) {
            text += kReplacement;
            bytes.remove_prefix(1);
        } else {
            text += bytes.substr(0, length);
            bytes.remove_prefix(length);
        }
    }
    return text;
}

std::size_t FirstInvalidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = SequenceLength(bytes.substr(i));
        if (length == 0) return i;
        i += length;
    }
    return std::string_view::npos;
}

std::string FirstUtf16Units(std::string_view utf8, std::size_t units) {
    std::string text;
    std::size_t taken = 0;
    for (std::size_t i = 0; i < utf8.size() && taken < units;) {
        const std::size_t length = SequenceLength(utf8.substr(i));
        if (length == 4) {
            // A four-byte sequence takes two UTF-16 units, a surrogate pair. When only one unit is
            // left, "?" stands for it and the text ends there; for example, "ab" plus an emoji cut
            // to 3 units gives "ab?".
            if (taken + 2 > units) return text + '?';
            taken += 2;
        } else {
            ++taken;
        }
        // An invalid byte counts as one unit and is copied unchanged, not replaced.
        const std::size_t step = length == 0 ? 1 : length;
        text += utf8.substr(i, step);
        i += step;
    }
    return text;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::u16string Utf16FromUtf8(std::string_view utf8) {
    std::u16string text;
    text.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::size_t length = SequenceLength(utf8);
        if (length == 0) {
            text += u'\uFFFD';
            utf8.remove_prefix(1);
            continue;
        }
        // 0x7F >> length keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four.
        char32_t code = length == 1 ? static_cast<unsigned char>(utf8[0])
                                    : static_cast<unsigned char>(utf8[0]) & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i)
            code = code << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        utf8.remove_prefix(length);
        if (code < 0x10000) {
            text += static_cast<char16_t>(code);
        } else {
            // For U+1F600, subtracting 0x10000 gives 0xF600. Its top ten bits, 0x3D, give 0xD83D,
            // and its low ten bits, 0x200, give 0xDE00.
            text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return text;
}
