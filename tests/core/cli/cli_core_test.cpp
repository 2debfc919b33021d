// The command line's core on a system of the test's own: what the table of invocations cannot
// show from outside, such as the countdown against a clock the test moves, the progress line on
// a narrow terminal and Ctrl+C at a chosen moment; and the JSON writer over every control
// character, and a value's spelling in each record format.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/cli/cli.h"
#include "core/error/exception.h"
#include "core/history/history_access.h"
#include "core/records/cells.h"
#include "core/records/json_text.h"
#include "core/text/control_text.h"
#include "core/text/utf8_text.h"
#include "support/profile_page_text.h"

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

// A value's kind decides its spelling: a number stays bare in both, even with a minus that would
// mark a text as a formula, and null is an empty CSV cell.
TEST(CellValueTest, EachKindIsSpelledAsJsonAndCsvTakeIt) {
    struct Case {
        DataValue value;
        std::string json;
        std::string csv;
    };
    const Case cases[] = {
        {DataValue::Number("-0.3"), "-0.3", "-0.3"},
        {DataValue::Text("-0.3"), "\"-0.3\"", "'-0.3"},
        {DataValue::Text("a,\"b\""), R"("a,\"b\"")", R"("a,""b""")"},
        {DataValue::Boolean(false), "false", "false"},
        {DataValue::Null(), "null", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonValue(c.value), c.json);
        EXPECT_EQ(CsvCell(c.value), c.csv) << c.json;
    }
}

// C0, DEL and C1 show as \xNN; the characters beside them, U+00A0 and a backslash among them,
// stay as they are.
TEST(VisibleControlsTest, ShowsC0DelAndC1AsHexAndNothingElse) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {std::string("a\0b", 3), "a\\x00b"},
        {"a\nb\r\t", "a\\x0Ab\\x0D\\x09"},
        {"\x1b[2J\x1f ", "\\x1B[2J\\x1F "},
        {"~\x7f", "~\\x7F"},
        {"\xC2\x80\xC2\x9B\xC2\x9F", "\\x80\\x9B\\x9F"},
        {"\xC2\xA0\xC2\x7F\xD0\x96\xF0\x9F\x98\x80", "\xC2\xA0\xC2\\x7F\xD0\x96\xF0\x9F\x98\x80"},
        {"C:\\x\\y", "C:\\x\\y"},
        {"\xC2", "\xC2"},
    };
    for (const Case& c : cases) EXPECT_EQ(VisibleControls(c.text), c.shown) << c.shown;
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

// Files of which none is there and none can be made, with the system's words for why.
class NoFiles : public Files {
public:
    PathStyle Style() const override { return PathStyle::Posix; }
    std::unique_ptr<WrittenFile> MakeAnew(const std::string&) override {
        throw Exception("Read-only file system");
    }
    FileState StateOf(const std::string&) override { return FileState::Missing; }
    PathKind KindOf(const std::string&) override { return PathKind::Missing; }
    void MakeParentFolder(const std::string&) override { throw Exception("Read-only file system"); }
};

// Pages by path, the site's answers by address, a clock that moves only when the program waits,
// and Ctrl+C pressed when the test says.
class FakeSystem : public InputReader, public LadderSite, public Waiting, public Console {
public:
    std::map<std::string, std::string> files;
    std::string out;
    std::string err;
    bool terminal = true;
    bool outTerminal = false;
    int width = 80;
    std::int64_t now = 0;
    std::vector<std::int64_t> waits;
    // Ctrl+C at the start of the wait with this index, or at the GET with this index.
    int interruptAtWait = -1;
    int interruptAtGet = -1;
    bool interrupted = false;
    int gets = 0;
    int status = 200;                             // of every answer
    std::string ladderHost = "ladder.test:8080";  // handed to the core as main() hands it
    std::vector<std::string> addresses;           // asked, in order
    NoFiles disk;

    InputBytes Read(const std::string& path) override {
        const auto file = files.find(path);
        if (file == files.end()) throw Exception("No such file or directory");
        return {nullptr, file->second};
    }
    LadderAnswer Get(const std::string& address) override {
        addresses.push_back(address);
        if (gets++ == interruptAtGet) {
            interrupted = true;
            throw EAbort(std::string());
        }
        return {status, std::make_shared<const std::string>(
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
    bool OutIsTerminal() override { return outTerminal; }

    int Run(const std::vector<std::string>& arguments) {
        CliSystem system{*this, *this, *this, *this, disk};
        return RunCli(arguments, system, ladderHost);
    }
};

constexpr char kClear[] = "\r\x1b[K";

std::string PlayerPage(std::string_view name = "Vasya") {
    return page_text::Page({page_text::ProfileLine(name), page_text::StatsLine()});
}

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

// The host is the one main() hands over, in the query and in the help alike.
TEST(CliCoreTest, QueriesAndHelpUseTheHostHandedToTheCore) {
    FakeSystem fake;
    fake.ladderHost = "handed.example:81";
    EXPECT_EQ(fake.Run({"--uid", "7", "--name", "Vasya", "--quiet"}), 0);
    EXPECT_EQ(fake.addresses,
              (std::vector<std::string>{"http://handed.example:81/index.php?uid=7",
                                        "http://handed.example:81/index.php?username=Vasya"}));
    fake.out.clear();
    EXPECT_EQ(fake.Run({"--help"}), 0);
    EXPECT_NE(fake.out.find("handed.example:81"), std::string::npos) << fake.out;
}

TEST(CliCoreTest, ProgressLineCountsDownTheDelay) {
    FakeSystem fake;
    fake.files = {{"a", PlayerPage()}, {"b", PlayerPage()}};
    EXPECT_EQ(fake.Run({"--page", "a", "--page", "b", "--delay", "0.25"}), 0);
    // Each wait lasts until what is shown changes, the first one what is past the last tenth.
    EXPECT_EQ(fake.waits, (std::vector<std::int64_t>{50, 100, 100}));
    EXPECT_EQ(Lines(fake.err),
              (std::vector<std::string>{"[1/2] page a", "", "[2/2] waiting 0.3 s, then page b",
                                        "[2/2] waiting 0.2 s, then page b",
                                        "[2/2] waiting 0.1 s, then page b", "[2/2] page b", ""}));
}

// --output makes its file through the system's files, and when they cannot the run is refused
// with their words before any query.
TEST(CliCoreTest, OutputFileIsMadeThroughTheSystemsFiles) {
    FakeSystem fake;
    fake.files = {{"a", PlayerPage()}};
    EXPECT_EQ(fake.Run({"--page", "a", "--output", "out.txt"}), 2);
    EXPECT_NE(fake.err.find("output out.txt: Cannot write out.txt: Read-only file system"),
              std::string::npos)
        << fake.err;
    EXPECT_EQ(fake.out, "");
}

// Below ten seconds the countdown shows tenths, from ten seconds up whole seconds, each rounded
// up, so that it never says less than is left.
TEST(CliCoreTest, CountdownShowsTenthsBelowTenSecondsAndWholeSecondsAbove) {
    struct Case {
        const char* delay;
        std::vector<std::string> first;   // what the countdown shows first, in order
        std::vector<std::int64_t> waits;  // the waits between them
        std::size_t shown;                // how many it shows in all, the last always "0.1 s"
    };
    const Case cases[] = {
        {"0.5", {"0.5 s", "0.4 s"}, {100, 100}, 5},
        {"0.001", {"0.1 s"}, {1}, 1},
        {"2.5", {"2.5 s", "2.4 s"}, {100, 100}, 25},
        {"9.95", {"10 s", "9.9 s"}, {50, 100}, 100},
        {"10.5", {"11 s", "10 s", "9.9 s"}, {500, 100, 100}, 101},
        {"12", {"12 s", "11 s", "10 s", "9.9 s"}, {1000, 1000, 100, 100}, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        FakeSystem fake;
        fake.files = {{"a", PlayerPage()}, {"b", PlayerPage()}};
        EXPECT_EQ(fake.Run({"--page", "a", "--page", "b", "--delay", c.delay}), 0);
        std::vector<std::string> shown;
        const std::string before = "[2/2] waiting ";
        for (const std::string& line : Lines(fake.err)) {
            if (line.starts_with(before))
                shown.push_back(line.substr(before.size(), line.find(',') - before.size()));
        }
        ASSERT_EQ(shown.size(), c.shown);
        ASSERT_EQ(fake.waits.size(), c.shown);
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + c.first.size()), c.first);
        EXPECT_EQ(
            std::vector<std::int64_t>(fake.waits.begin(), fake.waits.begin() + c.waits.size()),
            c.waits);
        EXPECT_EQ(shown.back(), "0.1 s");
    }
}

TEST(CliCoreTest, WithoutATerminalTheDelayIsOneWaitAndNothingIsShown) {
    FakeSystem fake;
    fake.terminal = false;
    fake.files = {{"a", PlayerPage()}, {"b", PlayerPage()}, {"c", PlayerPage()}};
    EXPECT_EQ(fake.Run({"--page", "a", "--page", "b", "--page", "c", "--delay", "1.0005"}), 0);
    EXPECT_EQ(fake.waits, (std::vector<std::int64_t>{1001, 1001}));
    EXPECT_EQ(fake.err, "");
}

// A person's terminal shows a page's and a path's control characters as \xNN, in the text
// records as on standard error, each record's own lines still ended by line feeds; a file or a
// pipe gets the bytes as they are, and JSON, which escapes its own, is the same either way.
TEST(CliCoreTest, TextRecordsOnATerminalShowControlCharactersAndElsewhereKeepThem) {
    // 0x98 is U+0098 in Windows-1251, a C1 control.
    const std::string name =
        "a\x1b]0;x\x07\x98"
        "b";
    const std::string path = "p\n1";
    const std::string told =
        "skorvik-cli: page p\\x0A1: Cannot read p\\x0A1: No such file or directory.\n";
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal);
        FakeSystem fake;
        fake.outTerminal = terminal;
        fake.files = {{"a", PlayerPage(name)}};
        EXPECT_EQ(fake.Run({"--page", "a", "--page", path}), 1);
        const std::string record = fake.out.substr(0, fake.out.find("\nUID: "));
        const std::string message = fake.out.substr(fake.out.rfind("\n\n") + 2);
        if (terminal) {
            EXPECT_EQ(record, "a\\x1B]0;x\\x07\\x98b");
            EXPECT_EQ(message, "Cannot read p\\x0A1: No such file or directory.\n");
        } else {
            EXPECT_EQ(record,
                      "a\x1b]0;x\x07\xC2\x98"
                      "b");
            EXPECT_EQ(message, "Cannot read p\n1: No such file or directory.\n");
        }
        // Standard error, a terminal here, shows them so whatever standard output is.
        const std::vector<std::string> lines = Lines(fake.err);
        ASSERT_EQ(lines.size(), 4u) << fake.err;
        EXPECT_EQ(lines[2], "[2/2] page p\\x0A1");
        EXPECT_EQ(lines[3], told);

        FakeSystem json;
        json.outTerminal = terminal;
        json.files = {{"a", PlayerPage(name)}};
        EXPECT_EQ(json.Run({"--page", "a", "--json"}), 0);
        EXPECT_NE(json.out.find(R"("name":"a\u001b]0;x\u0007)"
                                "\xC2\x98"
                                "b\""),
                  std::string::npos)
            << json.out;
    }
}

// A status line that cannot be read leaves the status at 0, which no server sends: the query
// fails, its status null, and the page is not read.
TEST(CliCoreTest, UnreadableStatusLineFailsTheQuery) {
    FakeSystem fake;
    fake.status = 0;
    EXPECT_EQ(fake.Run({"--uid", "1", "--json"}), 1);
    const std::string error = "The status line of the answer could not be read.";
    EXPECT_NE(fake.out.find(R"("uid":null,)"), std::string::npos) << fake.out;
    EXPECT_NE(fake.out.find(R"("status":null,"profile":false,"error":")" + error + '"'),
              std::string::npos)
        << fake.out;
    EXPECT_EQ(fake.err, "skorvik-cli: uid 1: " + error + '\n');

    // An error status still brings a page.
    FakeSystem notFound;
    notFound.status = 404;
    EXPECT_EQ(notFound.Run({"--uid", "1", "--json"}), 0);
    EXPECT_NE(notFound.out.find(R"("status":404,"profile":true,"error":null)"), std::string::npos)
        << notFound.out;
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
    CliSystem system{fake, fake, fake, fake, fake.disk, &history};
    EXPECT_EQ(RunCli({"--history", "--uid", "7", "--csv"}, system, fake.ladderHost), 0);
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
