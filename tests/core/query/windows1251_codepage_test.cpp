// The program's own Windows-1251 table against Windows' code page 1251: built and run only on
// Windows (or under Wine), where the code page is the system's.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "core/query/windows1251.h"

namespace {

// Encodes one code point as UTF-8 by range: below 0x80 one byte, below 0x800 two, below 0x10000
// three, else four; U+0410, for one, gives 0xD0 0x90. Surrogates never reach it, since the caller
// skips them.
std::string Utf8Of(char32_t c) {
    std::string utf8;
    if (c < 0x80) {
        utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | c >> 6);
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        utf8 += static_cast<char>(0xE0 | c >> 12);
        utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | c >> 18);
        utf8 += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    return utf8;
}

// Code points above 0xFFFF become a surrogate pair: U+1F600 gives v = 0xF600, so 0xD83D then
// 0xDE00; this relies on wchar_t being 16 bits, as it is on Windows.
std::wstring Utf16Of(char32_t c) {
    if (c < 0x10000) return std::wstring(1, static_cast<wchar_t>(c));
    const char32_t v = c - 0x10000;
    return {static_cast<wchar_t>(0xD800 + (v >> 10)), static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
}

TEST(Windows1251CodePageTest, EveryByteDecodesAsWindowsDecodesIt) {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide[4] = {};
        // MB_ERR_INVALID_CHARS makes the call fail on a byte the code page does not map, so n must
        // be 1 for each of the 256 bytes.
        const int n = MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &byte, 1, wide, 4);
        ASSERT_EQ(n, 1) << "byte " << b << " refused by the code page";
        EXPECT_EQ(DecodeWindows1251(std::string(1, byte)), Utf8Of(wide[0])) << "byte " << b;
    }
}

TEST(Windows1251CodePageTest, EveryCharacterEncodesAsWindowsEncodesIt) {
    int carried = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::wstring wide = Utf16Of(c);
        char bytes[8] = {};
        BOOL usedDefault = FALSE;
        // WC_NO_BEST_FIT_CHARS stops Windows from writing a look-alike and usedDefault flags the
        // default character; either way Windows has no byte for c, and EncodeWindows1251 must then
        // refuse it too.
        const int n = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide.data(),
                                          static_cast<int>(wide.size()), bytes, sizeof bytes,
                                          nullptr, &usedDefault);
        const std::optional<std::string> expected =
            n > 0 && !usedDefault ? std::optional(std::string(bytes, static_cast<size_t>(n)))
                                  : std::nullopt;
        ASSERT_EQ(EncodeWindows1251(Utf8Of(c)), expected)
            << "U+" << std::hex << static_cast<unsigned>(c);
        carried += expected.has_value();
    }
    // Exactly one encodable character for each of the 256 byte values.
    EXPECT_EQ(carried, 256);
}

}  // namespace

#endif  // _WIN32
