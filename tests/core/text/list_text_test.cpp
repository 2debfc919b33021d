// A list's bytes as text: UTF-8 and UTF-16 as they were, and bytes that are neither read in
// the system's code page where it has one for lists, else refused with the line to mend.
#include "core/text/list_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/cli/queries.h"
#include "core/error/exception.h"

namespace {

// Stands for a system's ANSI code page: says what it was given, so that a test sees the bytes
// went there and whole.
std::optional<std::string> Marked(std::string_view bytes) {
    return "ansi[" + std::string(bytes) + "]";
}

std::optional<std::string> NoCodePage(std::string_view) { return std::nullopt; }

TEST(ListText, OnlyBytesThatAreNoUtf8AndCarryNoMarkGoToTheCodePage) {
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"utf8", "\xD0\x92\xD0\xB0\xD1\x81\xD1\x8F\r\n", "\xD0\x92\xD0\xB0\xD1\x81\xD1\x8F\r\n"},
        {"utf8_with_its_mark", "\xEF\xBB\xBFx\n", "x\n"},
        {"ascii", "Snow Leopard\n", "Snow Leopard\n"},
        {"utf16le_with_a_bad_unit", std::string("\xFF\xFEx\x00\x00\xD8", 6), "x\xEF\xBF\xBD"},
        {"windows_1251", "a\n\xC2\xE0\xF1\xFF\n", "ansi[a\n\xC2\xE0\xF1\xFF\n]"},
        {"cut_utf8_at_the_end", "ab\xD0", "ansi[ab\xD0]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListText(c.bytes, Marked), c.text) << c.name;
    }
}

TEST(ListText, ListThatIsNoUtf8IsRefusedNamingItsFirstBadLine) {
    const struct {
        const char* name;
        AnsiText ansi;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"no_code_page", NoCodePage, "Glimmerfang\r\n\r\n\xC2\xE0\xF1\xFF\n\xFF\n", "line 3 "},
        {"first_line", NoCodePage, "\xED\xA0\x80\n", "line 1 "},
        // UTF-8's mark says what the rest was meant to be: read in the code page, the mark
        // itself would become letters.
        {"damaged_utf8_with_its_mark", Marked, "\xEF\xBB\xBF\xD0\x92\n\xD0\n", "line 2 "},
        {"no_code_page_asked", nullptr, "\xFF", "line 1 "},
    };
    for (const auto& c : cases) {
        try {
            ListText(c.bytes, c.ansi);
            ADD_FAILURE() << c.name << ": read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message().rfind(c.line, 0), 0u) << c.name << ": " << e.Message();
            EXPECT_NE(e.Message().find("save the list as UTF-8"), std::string::npos) << c.name;
        }
    }
}

TEST(ListText, ListedQueriesAreRefusedBeforeAnyIsTaken) {
    // Without a code page for lists, a list that is not UTF-8 yields no query at all.
    EXPECT_THROW(ListedQueries("Snow Leopard\n\xC2\xE0\xF1\xFF\n", QueryMode::ByName), Exception);
}

}  // namespace
