// skorvik-cli.exe's arguments from UTF-16 to the core's UTF-8: text as it is, and a lone
// surrogate as the bytes the core refuses.
#include <gtest/gtest.h>

#include <string>

#include "cli/win32/arguments.h"

namespace {

TEST(CliArguments, BecomeUtf8AndKeepALoneSurrogateRefusable) {
    const struct {
        const wchar_t* wide;
        const char* utf8;
    } cases[] = {
        {L"--name", "--name"},
        {L"Вася Пупкин",
         "\xD0\x92\xD0\xB0\xD1\x81\xD1\x8F \xD0\x9F\xD1\x83\xD0\xBF\xD0\xBA\xD0\xB8\xD0\xBD"},
        {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},  // a pair: one letter beyond 16 bits
        {L"a\xD83D"
         L"b",
         "a\xED\xA0\xBD"
         "b"},                                          // a high half alone
        {L"\xDE00", "\xED\xB8\x80"},                    // a low half alone
        {L"x\xD83D", "x\xED\xA0\xBD"},                  // a high half at the end
        {L"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD"},  // the halves in the wrong order
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8Argument(c.wide), c.utf8) << c.utf8;
}

}  // namespace
