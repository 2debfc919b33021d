// The command line's core on a system of the test's own: what the table of invocations cannot
// show from outside, such as the countdown against a clock the test moves, the progress line on
// a narrow terminal and Ctrl+C at a chosen moment; and the JSON writer over every control
// character.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/cli/cli.h"
#include "core/cli/json_text.h"
#include "core/cli/utf8_text.h"
#include "core/error/exception.h"
#include "core/history/history_access.h"
#include "profile_page_text.h"

namespace {

TEST(JsonStringTest, EscapesQuotesBackslashesAndControlCharactersOnly) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {std::string(1, '\0'), R"("\u0000")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"\x0b\x1b", R"("\u000b\u001b")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"\"\\", R"("\"\\")"},
        {" /\x7f", "\" /\x7f\""},
        {"\xC2\x98\xD0\x96\xF0\x9F\x98\x80", "\"\xC2\x98\xD0\x96\xF0\x9F\x98\x80\""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.json;
    // Every other character below U+0020 takes the six-character form.
    for (char c = 1; c < 0x20; ++c) {
        const std::string json = JsonString(std::string(1, c));
        EXPECT_EQ(json.size(), std::string("\b\f\n\r\t").find(c) == std::string::npos ? 8u : 4u)
            << json;
    }
}

TEST(Utf8TextTest, ReadsEachBadByteAsOneReplacementCharacter) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {std::string("a\xFF") + "b", "a" + r + "b"},
        {"\xC3", r},
        {"\xE2\x82", r + r},                             // cut off
        {"\xC0\xAF", r + r},                             // overlong
        {"\xED\xA0\x80", r + r + r},                     // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},             // past U+10FFFF
        {"\xEF\xBB\xBFx\xEF\xBB\xBF", "x\xEF\xBB\xBF"},  // only a leading mark goes
        {"\xD0\x96\xF0\x9F\x98\x80", "\xD0\x96\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(ValidUtf8(c.bytes), c.text) << c.text;
}

// Pages by path, the site's answers by address, a clock that moves only when the program waits,
// and Ctrl+C pressed when the test says.
class FakeSystem : public InputReader, public LadderSite, public Waiting, public Console {
public:
    std::map<std::string, std::string> files;
    std::string out;
    std::string err;
    bool terminal = true;
    int width = 80;
    std::int64_t now = 0;
    std::vector<std::int64_t> waits;
    // Ctrl+C at the start of the wait with this index, or at the GET with this index.
    int interruptAtWait = -1;
    int interruptAtGet = -1;
    bool interrupted = false;
    int gets = 0;

    InputBytes Read(const std::string& path) override {
        const auto file = files.find(path);
        if (file == files.end()) throw Exception("No such file or directory");
        return {nullptr, file->second};
    }
    LadderAnswer Get(const std::string&) override {
        if (gets++ == interruptAtGet) {
            interrupted = true;
            throw EAbort(std::string());
        }
        return {200, std::make_shared<const std::string>(
                         page_text::Page({page_text::ProfileLine(), page_text::StatsLine()}))};
    }
    std::int64_t NowMs() override { return now; }
    void Wait(std::int64_t ms) override {
        if (static_cast<int>(waits.size()) == interruptAtWait) interrupted = true;
        // A wait that never ends fails at once instead of holding the test.
        if (waits.size() == 1000) {
            ADD_FAILURE() << "still waiting after 1000 waits";
            interrupted = true;
        }
        waits.push_back(ms);
        if (!interrupted) now += ms;
    }
    bool Interrupted() override { return interrupted; }
    void Out(std::string_view bytes) override { out += bytes; }
    void Err(std::string_view bytes) override { err += bytes; }
    bool ErrIsTerminal() override { return terminal; }
    int ErrWidth() override { return width; }

    int Run(const std::vector<std::string>& arguments) {
        CliSystem system{*this, *this, *this, *this};
        return RunCli(arguments, system);
    }
};

constexpr char kClear[] = "\r\x1b[K";

// The progress line's states in order, each as written after the line was cleared.
std::vector<std::string> Lines(const std::string& err) {
    std::vector<std::string> lines;
    for (size_t at = err.find(kClear); at != std::string::npos;) {
        const size_t start = at + sizeof kClear - 1;
        at = err.find(kClear, start);
        lines.push_back(err.substr(start, at == std::string::npos ? at : at - start));
    }
    return lines;
}

TEST(CliCoreTest, ProgressLineCountsDownEachSecondOfTheDelay) {
    FakeSystem fake;
    fake.files = {{"a", "x"}, {"b", "y"}};
    EXPECT_EQ(fake.Run({"--page", "a", "--page", "b", "--delay", "2.5"}), 3);
    // Each wait lasts until the next whole second left, the last one what remains.
    EXPECT_EQ(fake.waits, (std::vector<std::int64_t>{500, 1000, 1000}));
    EXPECT_EQ(Lines(fake.err),
              (std::vector<std::string>{"[1/2] page a", "", "[2/2] waiting 3 s, then page b",
                                        "[2/2] waiting 2 s, then page b",
                                        "[2/2] waiting 1 s, then page b", "[2/2] page b", ""}));
}

TEST(CliCoreTest, WithoutATerminalTheDelayIsOneWaitAndNothingIsShown) {
    FakeSystem fake;
    fake.terminal = false;
    fake.files = {{"a", "x"}, {"b", "y"}, {"c", "z"}};
    EXPECT_EQ(fake.Run({"--page", "a", "--page", "b", "--page", "c", "--delay", "1.0005"}), 3);
    EXPECT_EQ(fake.waits, (std::vector<std::int64_t>{1001, 1001}));
    EXPECT_EQ(fake.err, "");
}

// A line that wraps cannot be rewritten in place: it is cut to one column less than the
// terminal, counted as the terminal's text counts (a character beyond 16 bits takes two), and
// a character the cut would split becomes "?".
TEST(CliCoreTest, ProgressLineIsCutToTheTerminalWidth) {
    struct Case {
        int width;
        std::string shown;
    };
    const Case cases[] = {
        {13, "[1/2] page \xD0\x96"},
        {14, "[1/2] page \xD0\x96?"},
        {15, "[1/2] page \xD0\x96\xF0\x9F\x98\x80"},
        {0, "[1/2] page \xD0\x96\xF0\x9F\x98\x80x"},  // unknown: 80 columns
    };
    for (const Case& c : cases) {
        FakeSystem fake;
        fake.width = c.width;
        fake.files = {{"\xD0\x96\xF0\x9F\x98\x80x", "x"}, {"b", "y"}};
        fake.Run({"--page", "\xD0\x96\xF0\x9F\x98\x80x", "--page", "b"});
        ASSERT_FALSE(Lines(fake.err).empty());
        EXPECT_EQ(Lines(fake.err).front(), c.shown) << c.width;
    }
}

// Ctrl+C ends the batch with 130 where it is pressed; the records printed before it stay.
TEST(CliCoreTest, CtrlCEndsTheBatchWith130KeepingWhatWasPrinted) {
    FakeSystem duringTheWait;
    duringTheWait.files = {{"a", "x"}, {"b", "y"}};
    duringTheWait.interruptAtWait = 1;
    EXPECT_EQ(duringTheWait.Run({"--page", "a", "--page", "b", "--delay", "5", "--csv"}), 130);
    EXPECT_EQ(duringTheWait.waits.size(), 2u);
    EXPECT_EQ(std::count(duringTheWait.out.begin(), duringTheWait.out.end(), '\n'), 2);

    FakeSystem duringAnExchange;
    duringAnExchange.interruptAtGet = 1;
    EXPECT_EQ(duringAnExchange.Run({"--uid", "1", "--uid", "2", "--uid", "3", "--json"}), 130);
    EXPECT_EQ(duringAnExchange.gets, 2);
    EXPECT_EQ(std::count(duringAnExchange.out.begin(), duringAnExchange.out.end(), '\n'), 1);
    EXPECT_EQ(Lines(duringAnExchange.err).back(), "");
}

// One player's long history, from a store of the test's own: far more than one piece of output,
// and every look printed once, in order.
TEST(CliCoreTest, LongHistoryIsPrintedWholeAndOnce) {
    constexpr int kLooks = 3000;
    class LongStore : public HistoryStore {
    public:
        std::optional<Look> Record(const Look&) override { return std::nullopt; }
        std::vector<std::string> UidsNamed(std::string_view) override { return {}; }
        bool Knows(std::string_view uid) override { return uid == "7"; }
        void EachLook(std::string_view, const TimeBounds&,
                      const std::function<void(Look&)>& take) override {
            for (int at = 0; at < kLooks; ++at) {
                Look look;
                look.at = at;
                look[ProfileField::Uid] = "7";
                look[ProfileField::Name] = "Лис";
                take(look);
            }
        }
    };
    class LongHistory : public HistoryAccess {
    public:
        std::unique_ptr<HistoryStore> Open(const std::string&, Use) override {
            return std::make_unique<LongStore>();
        }
        std::string DefaultPath() override { return "history.sqlite3"; }
        UtcSeconds Now() override { return 0; }
    };
    FakeSystem fake;
    LongHistory history;
    CliSystem system{fake, fake, fake, fake, &history};
    EXPECT_EQ(RunCli({"--history", "--uid", "7", "--csv"}, system), 0);
    ASSERT_GT(fake.out.size(), 128u * 1024);
    std::vector<std::string> times;
    for (size_t start = fake.out.find("\r\n") + 2; start < fake.out.size();) {
        const size_t end = fake.out.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        times.push_back(fake.out.substr(start, fake.out.find(',', start) - start));
        start = end + 2;
    }
    ASSERT_EQ(times.size(), static_cast<size_t>(kLooks));
    for (int at = 0; at < kLooks; ++at) EXPECT_EQ(times[at], IsoText(at)) << at;
}

}  // namespace
