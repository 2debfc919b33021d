#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/query/response_lines.h"
#include "support/line_by_line_search.h"

namespace {

using line_search::Path;
constexpr int kNone = ResponseLines::kNoLine;

// Every path the processor runs, the plain one first.
std::vector<Path> RunnablePaths() {
    std::vector<Path> paths;
    for (const Path path : {Path::Plain, Path::Vector16, Path::Vector32}) {
        if (line_search::Runs(path)) paths.push_back(path);
    }
    return paths;
}

std::string Fill(std::ptrdiff_t n, char c = 'x') { return std::string(static_cast<size_t>(n), c); }

struct SearchCase {
    const char* name;
    std::string body;
    std::vector<std::string> texts;
    std::vector<int> lines;
};

std::vector<std::string> ProfileMarkers() {
    return std::vector<std::string>(std::begin(kProfileSearchTexts), std::end(kProfileSearchTexts));
}
const std::vector<std::string> kMarkers = ProfileMarkers();

// Every text the profile parse asks for, each on two lines.
std::string EveryMarkerTwice() {
    std::string body = "<html>\r\n";
    for (int round = 0; round < 2; ++round) {
        for (const std::string& m : kMarkers)
            body += "<td>" + m + " " + Fill(20, 'v') + "</td>\r\n";
    }
    return body;
}

// Many short numbered lines, spread over many blocks of the store's index.
std::string Page(int lines) {
    std::string page;
    for (int i = 0; i < lines; ++i) page += "line " + std::to_string(i) + " \r\n";
    return page;
}

// Padding keeps most hits inside the sixteen-byte blocks of the vector path, not in its tail.
const std::string kPad = Fill(40, '.');

const SearchCase kCases[] = {
    {"hit_ending_at_the_4096th_byte_counts", Fill(4092) + "UID:\r\n" + kPad, {"UID:"}, {0}},
    {"hit_straddling_the_4096th_byte_is_skipped",
     Fill(4093) + "UID:\r\n" + kPad + "UID:" + kPad,
     {"UID:"},
     {1}},
    {"hit_past_the_readable_part_of_a_long_line_is_skipped",
     Fill(4500) + "UID:" + Fill(500) + "\r\nLevel:" + kPad,
     {"UID:", "Level:"},
     {kNone, 1}},
    {"hit_in_a_long_line_near_its_start_counts",
     "ab UID:" + Fill(6000) + "\r\n" + kPad,
     {"UID:"},
     {0}},
    {"line_after_a_long_line_is_found", Fill(9000) + "\r\n" + kPad + "EXP:" + kPad, {"EXP:"}, {1}},
    {"marker_split_by_crlf_is_no_hit", kPad + "UI\r\nD:" + kPad + "\r\nUID:" + kPad, {"UID:"}, {2}},
    {"text_holding_crlf_is_never_found", kPad + "a\r\nb" + kPad, {"a\r\nb", "a"}, {kNone, 0}},
    {"hit_may_not_begin_on_the_lf_of_a_line_end", kPad + "\r\nUID" + kPad, {"\nUID"}, {kNone}},
    {"hit_may_not_end_on_the_cr_of_a_line_end", kPad + "UID\r\n" + kPad, {"UID\r"}, {kNone}},
    {"cr_before_a_line_end_belongs_to_its_line", kPad + "UID\r\r\n" + kPad, {"UID\r"}, {0}},
    {"lone_cr_and_lf_are_ordinary_bytes",
     kPad + "a\rUID:\nLevel:\rEXP:" + kPad,
     {"UID:", "\rUID:\n", "Level:\rEXP:"},
     {0, 0, 0}},
    {"zero_byte_ends_the_searched_text",
     std::string("a\r\nb\0UID:", 9) + kPad,
     {"UID:", "b"},
     {kNone, 1}},
    {"empty_lines_are_counted", "\r\n\r\n\r\n" + kPad + "Rank:" + kPad, {"Rank:"}, {3}},
    {"final_crlf", kPad + "\r\n" + kPad + "Rank:\r\n", {"Rank:"}, {1}},
    {"no_final_crlf_hit_in_the_last_bytes", kPad + "\r\n" + kPad + "Rank:", {"Rank:"}, {1}},
    {"every_marker_twice_takes_the_topmost",
     EveryMarkerTwice(),
     kMarkers,
     {1, 2, 3, 4, 5, 6, 7, 8}},
    {"shared_first_bytes_are_told_apart",
     kPad + "Lost\r\nLosses Location\r\n" + kPad,
     {"Location:", "Location", "Losses", "Lo"},
     {kNone, 1, 1, 0}},
    {"one_byte_text", kPad + "\r\n" + kPad + "#" + kPad, {"#", "."}, {1, 0}},
    {"empty_text_and_empty_body", "", {"", "UID:"}, {kNone, kNone}},
    {"empty_text_is_never_found", kPad, {""}, {kNone}},
    {"text_longer_than_a_line_read", Fill(5000), {Fill(4097)}, {kNone}},
    {"high_bytes_match_exactly",
     kPad + "\xC2\xE0\xF1\xFF" + kPad,
     {"\xE0\xF1\xFF", "\xE1"},
     {0, kNone}},
    {"lines_in_later_index_blocks",
     Page(3000) + "UID:" + kPad,
     {"UID:", "line 1234 "},
     {3000, 1234}},
};

class LineSearchTest : public testing::TestWithParam<SearchCase> {};

std::vector<std::string_view> Views(const std::vector<std::string>& texts) {
    return std::vector<std::string_view>(texts.begin(), texts.end());
}

TEST_P(LineSearchTest, BothPathsKeepTheLineByLineRule) {
    const SearchCase& c = GetParam();
    ResponseLines store;
    store.SetText("UID:\r\n");  // so that the case's own text is indexed afresh
    store.SetText(c.body);
    const std::vector<std::string_view> texts = Views(c.texts);
    EXPECT_EQ(LineByLineSearch(store, texts), c.lines) << "reference";
    for (const Path path : RunnablePaths()) {
        EXPECT_EQ(store.FindLines(texts, path), c.lines) << "path " << static_cast<int>(path);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineSearchTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The vector paths read rounds of 32 or 64 positions and the byte after them at once: a hit
// must count wherever it falls against those rounds and against the text's end.
TEST(LineSearchTest, HitAtEveryOffsetOfARound) {
    for (int pad = 0; pad < 140; ++pad) {
        for (int after = 0; after < 70; ++after) {
            ResponseLines store;
            store.SetText(Fill(pad, '.') + "EXP:" + Fill(after, '.'));
            const std::vector<std::string_view> texts = {"EXP:", "P:", ":"};
            const std::vector<int> all = {0, 0, 0};
            for (const Path path : RunnablePaths()) {
                ASSERT_EQ(store.FindLines(texts, path), all)
                    << "path " << static_cast<int>(path) << ", " << pad << " before, " << after
                    << " after";
            }
        }
    }
}

// One scan takes 64 texts; a longer list is answered in several, in the order asked.
TEST(LineSearchTest, MoreTextsThanOneScanTakes) {
    std::vector<std::string> texts;
    for (int i = 0; i < 150; ++i) texts.push_back("line " + std::to_string(149 - i) + " ");
    ResponseLines store;
    store.SetText(Page(150));
    const std::vector<std::string_view> views = Views(texts);
    std::vector<int> expected;
    for (int i = 0; i < 150; ++i) expected.push_back(149 - i);
    for (const Path path : RunnablePaths()) {
        EXPECT_EQ(store.FindLines(views, path), expected) << "path " << static_cast<int>(path);
    }
}

// The store's index counts line starts per block in one pass that also finds the first zero
// byte; every path must count as a plain walk over the lines does, wherever a CR LF or the
// zero byte falls against vectors and blocks.
TEST(LineSearchTest, LineStartsPerBlockOnEveryPath) {
    constexpr std::ptrdiff_t kBlock = 64;
    std::string lines;
    for (int i = 0; lines.size() < 700; ++i) lines += Fill(i % 9) + (i % 4 ? "\r\n" : "\r\r\n\n");
    for (const std::ptrdiff_t zeroAt :
         {-1, 0, 1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 130, 650}) {
        std::string body = lines;
        if (zeroAt >= 0) body[static_cast<size_t>(zeroAt)] = '\0';
        const auto size = static_cast<std::ptrdiff_t>(body.size());
        const std::ptrdiff_t kept = zeroAt >= 0 ? zeroAt : size;
        // The reference: each start, at the top or after a CR LF, before the zero byte.
        std::vector<std::ptrdiff_t> expected(static_cast<size_t>((size + kBlock - 1) / kBlock), 0);
        for (std::ptrdiff_t p = 0; p < kept; ++p) {
            const auto at = static_cast<size_t>(p);
            if (p == 0 || (p >= 2 && body[at - 2] == '\r' && body[at - 1] == '\n'))
                ++expected[static_cast<size_t>(p / kBlock)];
        }
        for (const Path path : RunnablePaths()) {
            std::vector<std::ptrdiff_t> perBlock;
            EXPECT_EQ(line_search::CountLineStarts(body, kBlock, perBlock, path), kept)
                << "path " << static_cast<int>(path) << ", zero at " << zeroAt;
            EXPECT_EQ(perBlock, expected)
                << "path " << static_cast<int>(path) << ", zero at " << zeroAt;
        }
    }
}

}  // namespace
