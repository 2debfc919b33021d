/*
 * Tests the 1-based helpers one_based::Copy and one_based::Pos. Copy clips its range to the line:
 * a start below 1 becomes 1 with the count kept (-3, 2 gives "ab"), a count running past the end
 * stops at the last character (5, 10 gives "ef"), and a start past the end or a count of zero or
 * less gives an empty string.
 */
#include "core/query/text_ops.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CopyCase {
    const char* name;
    std::string line;
    std::ptrdiff_t start;
    std::ptrdiff_t count;
    std::string result;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

const CopyCase kCopyCases[] = {
    {"plain_middle", "abcdef", 2, 3, "bcd"},
    {"count_reduced_to_the_end", "abcdef", 5, 10, "ef"},
    {"start_below_one_keeps_the_count", "abcdef", -3, 2, "ab"},
    {"start_at_the_last_character", "abcdef", 6, 3, "f"},
    {"start_past_the_end", "abcdef", 7, 1, ""},
    {"negative_count", "abcdef", 1, -1, ""},
    {"zero_count", "abcdef", 1, 0, ""},
    {"empty_line", "", 1, 5, ""},
};

class CopyTest : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyTest, FollowsTheSubstringRules) {
    const CopyCase& c = GetParam();
    EXPECT_EQ(one_based::Copy(c.line, c.start, c.count), c.result);
}

INSTANTIATE_TEST_SUITE_P(Rules, CopyTest, testing::ValuesIn(kCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pos gives the 1-based index of the leftmost match, matches case exactly, and returns 0 when
// nothing matches, an empty needle included.
TEST(PosTest, FindsTheLeftmostExactMatchFromOne) {
    EXPECT_EQ(one_based::Pos("b", "abcb"), 2);
    EXPECT_EQ(one_based::Pos("B", "abcb"), 0);
    EXPECT_EQ(one_based::Pos("", "abc"), 0);
    EXPECT_EQ(one_based::Pos("abc", ""), 0);
    EXPECT_EQ(one_based::Pos("abcd", "abc"), 0);
}

}  // namespace
