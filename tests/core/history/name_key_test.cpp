#include "core/history/name_key.h"

#include <gtest/gtest.h>

#include <map>

#include "core/query/windows1251.h"

namespace {

// Every byte of Windows-1251 against its small letter: a name on a page is made of these, and a
// letter the fold misses would keep a player from being found.
TEST(FoldedCase, TakesEveryCapitalOfWindows1251ToItsSmallLetterAndLeavesTheRest) {
    std::map<int, int> small = {{0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C},
                                {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2},
                                {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
                                {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    for (int c = 'A'; c <= 'Z'; ++c) small[c] = c + 0x20;
    for (int c = 0xC0; c <= 0xDF; ++c) small[c] = c + 0x20;
    for (int byte = 1; byte < 256; ++byte) {
        const auto it = small.find(byte);
        const int want = it == small.end() ? byte : it->second;
        EXPECT_EQ(FoldedCase(DecodeWindows1251(std::string(1, static_cast<char>(byte)))),
                  DecodeWindows1251(std::string(1, static_cast<char>(want))))
            << std::hex << byte;
    }
}

TEST(FoldedCase, CoversLatin1AndTheFirstCyrillicBlockAndLeavesOtherText) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸ", "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ"},
        {"×÷ßÿµ", "×÷ßÿµ"},
        {"ЀЍЁЃЇЎЏ", "ѐѝёѓїўџ"},
        {"Вася ПУПКИН", "вася пупкин"},
        // Past what a Windows-1251 page can show: left as it is.
        {"ΩΣ ѢӀ Ǆ", "ΩΣ ѢӀ Ǆ"},
        // Broken UTF-8 stays byte for byte, and the letters around it fold.
        {"\xD0", "\xD0"},
        {"\xD0Q", "\xD0q"},
        {"\x90\x90Z", "\x90\x90z"},
        {"\xD0\xC3\x80", "\xD0\xC3\xA0"},
        {"\xC5\xB8\xC5", "\xC3\xBF\xC5"},
    };
    for (const auto& c : cases) EXPECT_EQ(FoldedCase(c.text), c.folded) << c.text;
}

TEST(NameKey, IsTheNameAsItIsSentInAnyCase) {
    EXPECT_EQ(NameKey("  Ёжик\t"), NameKey("ЁЖИК"));
    EXPECT_EQ(NameKey("  Ёжик\t"), "ёжик");
    EXPECT_NE(NameKey("Ёжик"), NameKey("Ежик"));
}

}  // namespace
