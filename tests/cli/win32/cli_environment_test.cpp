// skorvik-cli.exe's environment in UTF-8, read in UTF-16: the history's default place comes from
// LOCALAPPDATA, which may name a user folder outside the ANSI code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "cli/win32/windows_system.h"

namespace {

TEST(CliEnvironment, ReadsValuesInUtf8AndTellsUnsetFromEmpty) {
    const std::wstring longValue(300, L'\x0416');  // past the first buffer, in two-byte letters
    const struct {
        const wchar_t* value;  // nullptr: unset
        std::optional<std::string> utf8;
    } cases[] = {
        {L"C:\\Users\\\x0412\x0430\x0441\x044F\\AppData\\Local",
         "C:\\Users\\\xD0\x92\xD0\xB0\xD1\x81\xD1\x8F\\AppData\\Local"},
        {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {longValue.c_str(),
         [] {
             std::string bytes;
             for (int i = 0; i < 300; ++i) bytes += "\xD0\x96";
             return bytes;
         }()},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SetEnvironmentVariableW(L"SKORVIK_TEST_VALUE", c.value));
        EXPECT_EQ(WideEnvironment("SKORVIK_TEST_VALUE"), c.utf8) << (c.utf8 ? *c.utf8 : "unset");
    }
}

}  // namespace
