#include "core/query/response_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct StoreCase {
    const char* name;
    std::string body;
    std::vector<std::string> lines;
};

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

const StoreCase kStoreCases[] = {
    {"empty_body_has_no_lines", "", {}},
    {"text_without_break_is_one_line", "abc", {"abc"}},
    {"final_crlf_opens_no_empty_line", "a\r\nb\r\n", {"a", "b"}},
    {"blank_line_before_final_crlf_stays", "a\r\n\r\n", {"a", ""}},
    {"lone_crlf_is_one_empty_line", "\r\n", {""}},
    {"lone_lf_is_an_ordinary_character", "a\nb\nc", {"a\nb\nc"}},
    {"lone_cr_is_an_ordinary_character", "a\rb", {"a\rb"}},
    {"cr_before_crlf_stays_on_its_line", "a\r\r\nb", {"a\r", "b"}},
    {"zero_byte_ends_the_text", std::string("a\r\nb\0c", 6), {"a", "b"}},
    {"leading_zero_byte_gives_empty_text", std::string("\0abc", 4), {}},
    {"high_bytes_pass_unchanged", "\xC2\xE0\xF1\xFF\x80\xFF", {"\xC2\xE0\xF1\xFF\x80\xFF"}},
    {"line_of_4096_comes_back_whole", Repeat('x', 4096), {Repeat('x', 4096)}},
    {"line_of_4097_loses_its_last_byte", Repeat('x', 4097), {Repeat('x', 4096)}},
    {"long_line_is_cut_not_refused", Repeat('y', 5000) + "\r\nx", {Repeat('y', 4096), "x"}},
};

class StoreTest : public testing::TestWithParam<StoreCase> {};

TEST_P(StoreTest, CutsLinesAtCrLfOnly) {
    const StoreCase& c = GetParam();
    ResponseLines store;
    // A fresh store would take an empty body without indexing anything.
    store.SetText("stale\r\ntext");
    store.SetText(c.body);
    // Out of range before any other read, and again after them.
    EXPECT_TRUE(store.Line(store.Count()).empty());
    ASSERT_EQ(store.Count(), static_cast<int>(c.lines.size()));
    for (int i = 0; i < store.Count(); ++i) {
        EXPECT_EQ(store.Line(i), c.lines[static_cast<size_t>(i)]) << "line " << i;
    }
    EXPECT_TRUE(store.Line(-1).empty());
    EXPECT_TRUE(store.Line(store.Count()).empty());
}

INSTANTIATE_TEST_SUITE_P(Bodies, StoreTest, testing::ValuesIn(kStoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreTest, NewTextReplacesTheOldWhole) {
    ResponseLines store;
    store.SetText("first\r\nsecond\r\nthird");
    store.SetText("only");
    ASSERT_EQ(store.Count(), 1);
    EXPECT_EQ(store.Line(0), "only");
    store.SetText("only");
    EXPECT_EQ(store.Count(), 1);
    EXPECT_EQ(store.Line(0), "only");
    // What was read of the old text says nothing about where the new one's lines start.
    store.SetText("a\r\nb\r\nc");
    EXPECT_EQ(store.Line(1), "b");
    store.SetText("xxxxx\r\ny\r\nz");
    EXPECT_EQ(store.Line(2), "z");
}

// Line starts are indexed per block of text: lines must come back whole wherever they start
// and end against those blocks, a CR LF split across two of them included.
TEST(StoreTest, LinesAcrossIndexBlocks) {
    constexpr std::ptrdiff_t kBlock = ResponseLines::kIndexBlock;
    std::vector<std::string> lines;
    std::ptrdiff_t size = 0;
    auto add = [&](std::ptrdiff_t length) {
        lines.push_back(
            std::string(static_cast<size_t>(length), static_cast<char>('a' + lines.size() % 26)));
        size += length + 2;
    };
    add(kBlock - 2);  // the next line starts on a block's first byte, more lines after it
    for (int i = 0; i < 600; ++i) add(i % 7 == 0 ? 0 : i % 5);
    add((2 * kBlock - 1 - size % kBlock) % kBlock);  // its CR ends a block, its LF begins the next
    add(0);
    add(3 * kBlock);  // a line spanning whole blocks
    add(5000);        // and one longer than a line read
    add(1);
    std::string body;
    for (const std::string& line : lines) body += line + "\r\n";
    ResponseLines store;
    store.SetText(std::move(body));
    ASSERT_EQ(store.Count(), static_cast<int>(lines.size()));
    // Down the page, as a reader goes, and back up, where each read starts from the index.
    for (const bool down : {true, false}) {
        for (int n = 0; n < store.Count(); ++n) {
            const int i = down ? n : store.Count() - 1 - n;
            const std::string& line = lines[static_cast<size_t>(i)];
            ASSERT_EQ(store.Line(i), std::string_view(line).substr(0, 4096))
                << "line " << i << (down ? " going down" : " going up");
        }
    }
}

// The store keeps the body it is handed, moved in or shared, and never copies or writes to
// it: a zero byte ends the text without touching the shared bytes, and the store keeps them
// alive after every other owner has let go.
TEST(StoreTest, KeepsTheBodyItIsHandedWithoutACopy) {
    ResponseLines store;
    std::string moved = "first\r\n" + std::string(100, 'x');
    const char* const movedBytes = moved.data();
    store.SetText(std::move(moved));
    EXPECT_EQ(store.Text().data(), movedBytes);
    EXPECT_EQ(store.Line(1), std::string(100, 'x'));

    const std::string page("a\r\nb\0c\r\nd", 10);
    auto shared = std::make_shared<const std::string>(page);
    const char* const sharedBytes = shared->data();
    store.SetText(shared);
    EXPECT_EQ(store.Text().data(), sharedBytes);
    EXPECT_EQ(store.Text(), "a\r\nb");
    EXPECT_EQ(*shared, page);
    shared.reset();
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.Line(1), "b");
}

}  // namespace
