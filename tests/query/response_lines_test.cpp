#include "query/response_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct StoreCase {
    const char* name;
    QByteArray body;
    std::vector<QByteArray> lines;
};

QByteArray Repeat(char c, int n) { return QByteArray(n, c); }

const StoreCase kStoreCases[] = {
    {"empty_body_has_no_lines", "", {}},
    {"text_without_break_is_one_line", "abc", {"abc"}},
    {"final_crlf_opens_no_empty_line", "a\r\nb\r\n", {"a", "b"}},
    {"blank_line_before_final_crlf_stays", "a\r\n\r\n", {"a", ""}},
    {"lone_crlf_is_one_empty_line", "\r\n", {""}},
    {"lone_lf_is_an_ordinary_character", "a\nb\nc", {"a\nb\nc"}},
    {"lone_cr_is_an_ordinary_character", "a\rb", {"a\rb"}},
    {"cr_before_crlf_stays_on_its_line", "a\r\r\nb", {"a\r", "b"}},
    {"zero_byte_ends_the_text", QByteArray("a\r\nb\0c", 6), {"a", "b"}},
    {"leading_zero_byte_gives_empty_text", QByteArray("\0abc", 4), {}},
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
    EXPECT_TRUE(store.Line(store.Count()).isEmpty());
    ASSERT_EQ(store.Count(), static_cast<int>(c.lines.size()));
    for (int i = 0; i < store.Count(); ++i) {
        EXPECT_EQ(store.Line(i).toByteArray(), c.lines[static_cast<size_t>(i)]) << "line " << i;
    }
    EXPECT_TRUE(store.Line(-1).isEmpty());
    EXPECT_TRUE(store.Line(store.Count()).isEmpty());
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
    constexpr qsizetype kBlock = ResponseLines::kIndexBlock;
    std::vector<QByteArray> lines;
    qsizetype size = 0;
    auto add = [&](qsizetype length) {
        lines.push_back(QByteArray(length, static_cast<char>('a' + lines.size() % 26)));
        size += length + 2;
    };
    add(kBlock - 2);  // the next line starts on a block's first byte, more lines after it
    for (int i = 0; i < 600; ++i) add(i % 7 == 0 ? 0 : i % 5);
    add((2 * kBlock - 1 - size % kBlock) % kBlock);  // its CR ends a block, its LF begins the next
    add(0);
    add(3 * kBlock);  // a line spanning whole blocks
    add(5000);        // and one longer than a line read
    add(1);
    QByteArray body;
    for (const QByteArray& line : lines) body += line + "\r\n";
    ResponseLines store;
    store.SetText(body);
    ASSERT_EQ(store.Count(), static_cast<int>(lines.size()));
    // Down the page, as a reader goes, and back up, where each read starts from the index.
    for (const bool down : {true, false}) {
        for (int n = 0; n < store.Count(); ++n) {
            const int i = down ? n : store.Count() - 1 - n;
            const QByteArray& line = lines[static_cast<size_t>(i)];
            ASSERT_EQ(store.Line(i),
                      QByteArrayView(line).first(std::min(line.size(), qsizetype{4096})))
                << "line " << i << (down ? " going down" : " going up");
        }
    }
}

}  // namespace
