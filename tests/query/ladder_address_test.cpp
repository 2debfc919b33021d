/*
 * Checks RequestAddress, which turns the query mode and typed text into the ladder address for the
 * given host. The text is trimmed at both ends, cut to a byte limit, encoded as Windows-1251 and
 * percent-escaped, so no typed sign can add a key, end the query or split a header. Each table
 * case names the mode, the text and the whole address expected. The last test gives text with no
 * Windows-1251 form, which must throw rather than send anything.
 */
#include "query/ladder_address.h"

#include <gtest/gtest.h>

#include "core/exception.h"

namespace {

const QString kHost = QStringLiteral("ladder.test:8080");
const QString kName = QStringLiteral("http://ladder.test:8080/index.php?username=");
const QString kUid = QStringLiteral("http://ladder.test:8080/index.php?uid=");

// One row of the table; its name labels the instantiated test, so each name must be unique and a
// valid test name.
struct AddressCase {
    const char* name;
    QueryMode mode;
    QString typed;
    QString address;
};

// Lets gtest show a failing case by its name rather than by the bytes of the struct.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

// The last case shows the order of steps: x, 300 spaces and x are not trimmed, as the x at each
// end stops it. The cut to 241 keeps x and 240 spaces, and only then are they escaped, so the
// address holds 240 times %20 rather than 241 bytes of escapes.
const AddressCase kAddressCases[] = {
    {"blanks_around_are_trimmed", QueryMode::ByName, QStringLiteral("  Foo\t"), kName + "Foo"},
    {"uid_mode_uses_uid_key", QueryMode::ByUid, QStringLiteral("807"), kUid + "807"},
    {"letters_in_uid_mode_go_out", QueryMode::ByUid, QStringLiteral("abc"), kUid + "abc"},
    {"empty_text_ends_in_equals", QueryMode::ByName, QString(), kName},
    {"blank_text_ends_in_equals", QueryMode::ByUid, QStringLiteral(" \t\r\n "), kUid},
    // Trimming takes every code up to and including the space at both ends, and nothing above it.
    {"controls_at_both_ends_are_trimmed", QueryMode::ByName,
     QStringLiteral("\x01\x1F") + QChar(0) + "Foo\x1F\x01", kName + "Foo"},
    {"line_ends_and_tabs_at_both_ends_are_trimmed", QueryMode::ByUid, QStringLiteral("\r\n\t7\t\n"),
     kUid + "7"},
    {"no_break_space_at_the_ends_stays", QueryMode::ByName, QStringLiteral("\u00A0Foo\u00A0"),
     kName + "%A0Foo%A0"},
    {"exclamation_mark_next_above_the_space_stays", QueryMode::ByName, QStringLiteral("!Foo!"),
     kName + "%21Foo%21"},
    {"delete_at_the_ends_stays", QueryMode::ByName,
     QStringLiteral("\x7F"
                    "Foo\x7F"),
     kName + "%7FFoo%7F"},
    {"controls_inside_stay", QueryMode::ByName, QStringLiteral("Foo\t\x01 Bar"),
     kName + "Foo%09%01%20Bar"},
    {"interior_space_is_escaped", QueryMode::ByName, QStringLiteral("Foo Bar"),
     kName + "Foo%20Bar"},
    {"ampersand_cannot_add_a_key", QueryMode::ByName, QStringLiteral("a&uid=1"),
     kName + "a%26uid%3D1"},
    {"hash_and_plus_are_escaped", QueryMode::ByName, QStringLiteral("#1+2"), kName + "%231%2B2"},
    {"crlf_inside_cannot_inject_headers", QueryMode::ByName, QStringLiteral("a\r\nX: y"),
     kName + "a%0D%0AX%3A%20y"},
    {"unreserved_signs_stay", QueryMode::ByName, QStringLiteral("a-b.c_d~e"), kName + "a-b.c_d~e"},
    {"cyrillic_travels_as_windows_1251", QueryMode::ByName, QStringLiteral("Вася"),
     kName + "%C2%E0%F1%FF"},
    {"name_is_cut_to_236_bytes", QueryMode::ByName, QString(300, u'n'), kName + QString(236, u'n')},
    {"uid_is_cut_to_241_bytes", QueryMode::ByUid, QString(300, u'7'), kUid + QString(241, u'7')},
    {"cut_happens_before_escaping", QueryMode::ByUid, QString(300, u' ').prepend(u'x') + "x",
     kUid + "x" + QStringLiteral("%20").repeated(240)},
};

class AddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(AddressTest, BuildsTheRequestAddress) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(RequestAddress(c.mode, c.typed, kHost).toStdString(), c.address.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Typed, AddressTest, testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An emoji outside the basic plane, Chinese characters and a lone high surrogate all lack a
// Windows-1251 form.
TEST(AddressTest, TextWithoutWindows1251FormSendsNothing) {
    for (const QString& typed : {QStringLiteral("Vasya\U0001F600"), QStringLiteral("玩家"),
                                 QStringLiteral("Vasya") + QChar(0xD83D)}) {
        EXPECT_THROW(RequestAddress(QueryMode::ByName, typed, kHost), Exception);
    }
}

}  // namespace
