#include "core/query/ladder_address.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error/exception.h"

namespace {

const std::string kHost = "ladder.test:8080";
const std::string kName = "http://ladder.test:8080/index.php?username=";
const std::string kUid = "http://ladder.test:8080/index.php?uid=";

std::string Repeated(std::string_view text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

struct AddressCase {
    const char* name;
    QueryMode mode;
    std::string typed;  // UTF-8
    std::string address;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

const AddressCase kAddressCases[] = {
    {"blanks_around_are_trimmed", QueryMode::ByName, "  Foo\t", kName + "Foo"},
    {"uid_mode_uses_uid_key", QueryMode::ByUid, "807", kUid + "807"},
    {"letters_in_uid_mode_go_out", QueryMode::ByUid, "abc", kUid + "abc"},
    {"empty_text_ends_in_equals", QueryMode::ByName, "", kName},
    {"blank_text_ends_in_equals", QueryMode::ByUid, " \t\r\n ", kUid},
    // Trimming takes every code up to and including the space at both ends, and nothing above it.
    {"controls_at_both_ends_are_trimmed", QueryMode::ByName,
     std::string("\x01\x1F\0Foo\x1F\x01", 8), kName + "Foo"},
    {"line_ends_and_tabs_at_both_ends_are_trimmed", QueryMode::ByUid, "\r\n\t7\t\n", kUid + "7"},
    {"no_break_space_at_the_ends_stays", QueryMode::ByName, "\u00A0Foo\u00A0", kName + "%A0Foo%A0"},
    {"exclamation_mark_next_above_the_space_stays", QueryMode::ByName, "!Foo!",
     kName + "%21Foo%21"},
    {"delete_at_the_ends_stays", QueryMode::ByName,
     "\x7F"
     "Foo\x7F",
     kName + "%7FFoo%7F"},
    {"controls_inside_stay", QueryMode::ByName, "Foo\t\x01 Bar", kName + "Foo%09%01%20Bar"},
    {"interior_space_is_escaped", QueryMode::ByName, "Foo Bar", kName + "Foo%20Bar"},
    {"ampersand_cannot_add_a_key", QueryMode::ByName, "a&uid=1", kName + "a%26uid%3D1"},
    {"hash_and_plus_are_escaped", QueryMode::ByName, "#1+2", kName + "%231%2B2"},
    {"crlf_inside_cannot_inject_headers", QueryMode::ByName, "a\r\nX: y",
     kName + "a%0D%0AX%3A%20y"},
    {"unreserved_signs_stay", QueryMode::ByName, "a-b.c_d~e", kName + "a-b.c_d~e"},
    {"cyrillic_travels_as_windows_1251", QueryMode::ByName, "Вася", kName + "%C2%E0%F1%FF"},
    {"every_other_sign_is_escaped_in_upper_case_hex", QueryMode::ByName, "\"%'()*,/:;<>?@[\\]^`{|}",
     kName + "%22%25%27%28%29%2A%2C%2F%3A%3B%3C%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D"},
    {"name_is_cut_to_236_bytes", QueryMode::ByName, std::string(300, 'n'),
     kName + std::string(236, 'n')},
    {"uid_is_cut_to_241_bytes", QueryMode::ByUid, std::string(300, '7'),
     kUid + std::string(241, '7')},
    // The cut counts Windows-1251 bytes, one a letter, not the two of each in UTF-8.
    {"cut_counts_windows_1251_bytes", QueryMode::ByUid, Repeated("я", 300),
     kUid + Repeated("%FF", 241)},
    {"cut_happens_before_escaping", QueryMode::ByUid, "x" + std::string(300, ' ') + "x",
     kUid + "x" + Repeated("%20", 240)},
};

class AddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(AddressTest, BuildsTheRequestAddress) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(RequestAddress(c.mode, c.typed, kHost), c.address);
}

INSTANTIATE_TEST_SUITE_P(Typed, AddressTest, testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Beyond what Windows-1251 cannot carry, text that is no UTF-8 is refused too: a front end
// hands over a lone surrogate in its three-byte form.
TEST(AddressTest, TextWithoutWindows1251FormSendsNothing) {
    for (const std::string typed : {
             "Vasya\U0001F600", "玩家",
             "Vasya\xED\xA0\xBD",  // a lone high surrogate
             "\xED\xB0\x80Vasya",  // a lone low surrogate
             "Vasya\xD0",          // a truncated sequence
             "\xC0\xAF",           // an overlong "/" in two bytes
             "\xE0\x80\xAF",       // and in three
             "\x80Vasya",          // a stray continuation byte
             "\xF4\x90\x80\x80",   // past U+10FFFF
         }) {
        EXPECT_THROW(RequestAddress(QueryMode::ByName, typed, kHost), Exception) << typed;
    }
}

}  // namespace
