// skorvik-cli against the sample ladder site under nginx, on the built-in loopback host.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/csv.h"
#include "support/json.h"
#include "support/run_cli.h"
#include "support/scripted_server.h"
#include "support/temporary_folder.h"

namespace {

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

Arguments Plus(Arguments arguments, const Arguments& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

constexpr int kNullStatus = -1;

// One record as a batch must print it.
struct Record {
    const char* kind;
    std::string text;
    int status;  // kNullStatus: none
    bool profile;
    bool failed;
    std::string name;  // the name field; none when the query failed
};

struct BatchCase {
    const char* name;
    Arguments arguments;  // "@LIST@" stands for a file holding `list`
    std::string list;
    std::string input;
    std::vector<Record> records;
    int exitCode;
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

const std::string kClanList =
    "\xEF\xBB\xBF# our clan\r\n  Glimmerfang\t\r\n\r\nЛис, Рыжий\r\n#Nobody\r\n=SUM(1,2)";

const BatchCase kBatches[] = {
    {"names_uids_and_pages_run_in_command_line_order",
     {"--name", "Glimmerfang", "--uid=20517", "--page", "@PAGE@", "--name", "Snow Leopard", "--uid",
      "50288"},
     {},
     {},
     {{"name", "Glimmerfang", 200, true, false, "Glimmerfang"},
      {"uid", "20517", 200, true, false, "Вася Пупкин"},
      {"page", "@PAGE@", kNullStatus, true, false, "Ghost~42"},
      {"name", "Snow Leopard", 200, true, false, "Snow Leopard"},
      {"uid", "50288", 410, true, false, "Frostbite"}},
     0},
    {"player_who_does_not_exist_exits_3",
     {"--uid", "10234", "--name", "Nobody"},
     {},
     {},
     {{"uid", "10234", 200, true, false, "Glimmerfang"}, {"name", "Nobody", 404, false, false, ""}},
     3},
    {"failed_exchange_mid_batch_leaves_the_others_and_exits_1",
     {"--name", "Glimmerfang", "--name", "Wanderer", "--uid", "20517", "--name", "Nobody"},
     {},
     {},
     {{"name", "Glimmerfang", 200, true, false, "Glimmerfang"},
      {"name", "Wanderer", kNullStatus, false, true, {}},
      {"uid", "20517", 200, true, false, "Вася Пупкин"},
      {"name", "Nobody", 404, false, false, ""}},
     1},
    {"names_from_standard_input_run_where_the_option_stands",
     {"--uid", "62001", "--names-from", "-", "--uid", "31008"},
     {},
     kClanList,
     {{"uid", "62001", 200, true, false, "Big \"Q\""},
      {"name", "Glimmerfang", 200, true, false, "Glimmerfang"},
      {"name", "Лис, Рыжий", 200, true, false, "Лис, Рыжий"},
      {"name", "=SUM(1,2)", 200, true, false, "=SUM(1,2)"},
      {"uid", "31008", 200, true, false, "Ghost~42"}},
     0},
    {"uids_from_a_file",
     {"--uids-from", "@LIST@", "--name", "Glimmerfang"},
     // Trimmed by the window's rule: control characters go, a no-break space stays.
     "63333\n\n  # none\n\x01"
     "40961 \n\xC2\xA0"
     "31008\n",
     {},
     {{"uid", "63333", 200, true, false, "=SUM(1,2)"},
      {"uid", "40961", 200, true, false, "Snow Leopard"},
      {"uid",
       "\u00A0"
       "31008",
       404, false, false, ""},
      {"name", "Glimmerfang", 200, true, false, "Glimmerfang"}},
     3},
};

Arguments Filled(const BatchCase& c, const TemporaryFolder& dir) {
    const std::string list = dir.FilePath("list.txt");
    EXPECT_TRUE(WriteFile(list, c.list));
    Arguments arguments = c.arguments;
    for (std::string& argument : arguments) {
        if (argument == "@LIST@") argument = list;
        if (argument == "@PAGE@") argument = SamplePagePath("ghost42.html");
    }
    return arguments;
}

std::string Text(const Record& r) {
    return r.text == "@PAGE@" ? SamplePagePath("ghost42.html") : r.text;
}

// The cell a spreadsheet is safe to open: a leading apostrophe before what could be a formula.
std::string CsvText(const std::string& text) {
    return !text.empty() &&
                   std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos
               ? '\'' + text
               : text;
}

class CliBatchTest : public testing::TestWithParam<BatchCase> {};

TEST_P(CliBatchTest, PrintsEachRecordInOrderAsJsonAndAsCsv) {
    const BatchCase& c = GetParam();
    const TemporaryFolder dir;
    const Arguments arguments = Filled(c, dir);

    const CliRun json = RunCli(Plus(arguments, {"--json"}), c.input);
    EXPECT_EQ(json.exitCode, c.exitCode) << json.err;
    const std::vector<Json> lines = JsonLines(json.out);
    ASSERT_EQ(lines.size(), c.records.size()) << json.out;
    EXPECT_TRUE(json.out.ends_with('\n'));
    for (size_t i = 0; i < c.records.size(); ++i) {
        const Record& r = c.records[i];
        const Json& got = lines[i];
        SCOPED_TRACE(got.Text());
        EXPECT_EQ(got["query"], Json({{r.kind, Text(r)}}));
        EXPECT_EQ(got["status"], r.status == kNullStatus ? Json() : Json(r.status));
        EXPECT_EQ(got["profile"], r.profile);
        EXPECT_EQ(got["error"].IsString(), r.failed);
        EXPECT_EQ(got["name"], r.failed ? Json() : Json(r.name));
        EXPECT_EQ(got.Members().size(), 14);
    }

    const CliRun csv = RunCli(Plus(arguments, {"--csv"}), c.input);
    EXPECT_EQ(csv.exitCode, c.exitCode);
    const auto rows = ParseCsv(csv.out);
    ASSERT_TRUE(rows) << csv.out;
    ASSERT_EQ(rows->size(), c.records.size() + 1);
    EXPECT_EQ(rows->front(),
              (std::vector<std::string>{"query_kind", "query", "name", "uid", "level", "experience",
                                        "rank", "country", "wins", "losses", "win_percentage",
                                        "server_error", "status", "profile", "error"}));
    for (size_t i = 0; i < c.records.size(); ++i) {
        const Record& r = c.records[i];
        const std::vector<std::string>& row = (*rows)[i + 1];
        ASSERT_EQ(row.size(), 15);
        EXPECT_EQ(row[0], r.kind);
        EXPECT_EQ(row[1], CsvText(Text(r)));
        EXPECT_EQ(row[2], CsvText(r.name));
        EXPECT_EQ(row[12], r.status == kNullStatus ? "" : std::to_string(r.status));
        EXPECT_EQ(row[13], r.profile ? "true" : "false");
        EXPECT_EQ(row[14].empty(), !r.failed);
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, CliBatchTest, testing::ValuesIn(kBatches),
                         [](const auto& info) { return std::string(info.param.name); });

// A page that comes with an error status is parsed like any other: the closed account's page
// holds every field, so a page left unparsed, or a misspelt key, shows.
TEST(CliSiteTest, ErrorStatusPageIsParsedAndHoldsTheProfile) {
    const CliRun run = RunCli({"--name", "Frostbite", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const Json expected = {
        {"query", {{"name", "Frostbite"}}},
        {"name", "Frostbite"},
        {"uid", "50288"},
        {"level", "22"},
        {"experience", "97310"},
        {"rank", "58"},
        {"country", "FI"},
        {"wins", "240"},
        {"losses", "199"},
        {"win_percentage", "54.7%"},
        {"server_error", nullptr},
        {"status", 410},
        {"profile", true},
        {"error", nullptr},
    };
    EXPECT_EQ(Json::Parse(run.out), expected);
}

// The variable that points the test twin elsewhere is the tests' own: the shipped program reads
// its built-in site with it set, and the twin, the same program, follows it.
TEST(CliSiteTest, OnlyTheTestTwinTakesItsSiteFromTheEnvironment) {
    const auto uidOf = [](const std::string& out) {
        const std::optional<Json> record = Json::Parse(out);
        return record && (*record)["uid"].IsString() ? (*record)["uid"].String() : out;
    };
    const std::string other = "<tr><td>UID: </td><td>99999</td></tr>    <tr><td>Level: </td>\r\n";
    ScriptedServer server({OneAnswer("HTTP/1.0 200 OK\r\n\r\n" + other)});
    const Arguments arguments = {"--uid", "10234", "--json"};
    const std::vector<std::string> elsewhere = TestLadderHost(server.port());
    ChildProcess shipped(arguments, ChildSetup().Environment(elsewhere));
    const CliRun run = shipped.Finish("skorvik-cli " + Joined(arguments));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(uidOf(run.out), "10234");
    EXPECT_EQ(server.connectionsAccepted(), 0);

    ChildProcess twin(arguments, ChildSetup().Program(TestHostCliPath()).Environment(elsewhere));
    const CliRun followed = twin.Finish("the twin " + Joined(arguments));
    EXPECT_EQ(uidOf(followed.out), "99999");
    EXPECT_EQ(server.connectionsAccepted(), 1);
}

// The not-found page still carries an empty "UID:" row: parsed, it holds no profile.
TEST(CliSiteTest, NotFoundPageIsParsedAndHoldsNoProfile) {
    const CliRun run = RunCli({"--uid", "1", "--json"});
    EXPECT_EQ(run.exitCode, 3);
    Json expected = {
        {"query", {{"uid", "1"}}}, {"server_error", nullptr}, {"status", 404},
        {"profile", false},        {"error", nullptr},
    };
    for (const char* key : {"name", "uid", "level", "experience", "rank", "country", "wins",
                            "losses", "win_percentage"}) {
        expected.Insert(key, "");
    }
    EXPECT_EQ(Json::Parse(run.out), expected);
}

TEST(CliSiteTest, TextPrintsABlankLineBetweenPlayers) {
    const CliRun run = RunCli({"--uid", "10234", "--name", "Wanderer", "--uid", "20517"});
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> blocks;
    for (size_t start = 0;;) {
        const size_t end = run.out.find("\n\n", start);
        blocks.push_back(run.out.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    ASSERT_EQ(blocks.size(), 3) << run.out;
    EXPECT_TRUE(blocks[0].starts_with("Glimmerfang\nUID: 10234\n"));
    // The failed query's block is its message alone.
    EXPECT_FALSE(Contains(blocks[1], "\n")) << blocks[1];
    EXPECT_FALSE(blocks[1].empty());
    EXPECT_TRUE(blocks[2].starts_with("Вася Пупкин\nUID: 20517\n"));
}

TEST(CliSiteTest, DelayWaitsBetweenTwoQueries) {
    const auto start = std::chrono::steady_clock::now();
    const CliRun run =
        RunCli({"--uid", "10234", "--uid", "20517", "--uid", "31008", "--delay", "0.4", "--json"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Occurrences(run.out, "\n"), 3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
}

struct InterruptCase {
    const char* name;
    Arguments arguments;
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

const InterruptCase kInterrupts[] = {
    // Slowpoke's page comes a byte a second: without the interrupt it takes many minutes.
    {"during_an_exchange", {"--uid", "10234", "--name", "Slowpoke", "--uid", "20517"}},
    {"during_the_delay", {"--uid", "10234", "--uid", "20517", "--delay", "600"}},
};

class CliInterruptTest : public testing::TestWithParam<InterruptCase> {};

TEST_P(CliInterruptTest, CtrlCEndsAtOnceKeepingWhatWasPrinted) {
    ChildProcess cli(Plus(GetParam().arguments, {"--json"}));
    ASSERT_TRUE(cli.WaitForOutput("\n", std::chrono::seconds(5))) << "no first record within 5 s";
    // Let the next query get under way: a Ctrl+C that lands between two queries ends the batch
    // without abandoning an exchange, which is not what the row is about.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(cli.Pid(), SIGINT);
    // A bound far below the wait it ends (minutes for the page that trickles, a day for the
    // delay), not a speed: a loaded machine stretches an end at once to seconds, never to this.
    ASSERT_TRUE(cli.WaitFor(std::chrono::seconds(30))) << "still running 30 s after Ctrl+C";
    const std::string out = cli.Out();
    EXPECT_FALSE(cli.Signalled());
    EXPECT_EQ(cli.ExitCode(), 130);
    EXPECT_EQ(Occurrences(out, "\n"), 1) << out;
    EXPECT_EQ(Json::Parse(out).value_or(Json())["uid"], "10234");
}

INSTANTIATE_TEST_SUITE_P(Waits, CliInterruptTest, testing::ValuesIn(kInterrupts),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProgressCase {
    const char* name;
    Arguments arguments;
    bool terminal;
    bool shown;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

const Arguments kTwoPlayers = {"--uid", "10234", "--uid", "20517"};

const ProgressCase kProgressCases[] = {
    {"batch_on_a_terminal", kTwoPlayers, true, true},
    {"quiet_batch_on_a_terminal", Plus(kTwoPlayers, {"--quiet"}), true, false},
    {"single_query_on_a_terminal", {"--uid", "10234"}, true, false},
    {"batch_on_a_pipe", kTwoPlayers, false, false},
};

// Standard error of a run, on a pseudo-terminal when asked.
std::string StandardError(const Arguments& arguments, bool terminal, std::string& out,
                          int exitCode = 0) {
    int master = -1;
    int slave = -1;
    if (terminal) {
        EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    }
    ChildProcess cli(arguments, ChildSetup().Error(slave));
    cli.CloseInput();
    // Milliseconds on loopback, seconds with a delay.
    EXPECT_TRUE(cli.WaitWhileMoving()) << "skorvik-cli stood still for 5 s";
    EXPECT_EQ(cli.ExitCode(), exitCode);
    out = cli.Out();
    if (!terminal) return cli.Err();
    close(slave);
    fcntl(master, F_SETFL, O_NONBLOCK);
    std::string err;
    char buffer[4096];
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
        err.append(buffer, static_cast<size_t>(got));
    close(master);
    return err;
}

class CliProgressTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(CliProgressTest, ProgressLineOnlyForABatchOnATerminal) {
    const ProgressCase& c = GetParam();
    std::string out;
    const std::string err = StandardError(c.arguments, c.terminal, out);
    EXPECT_TRUE(out.starts_with("Glimmerfang\nUID: 10234\n")) << out;
    EXPECT_FALSE(Contains(out, "\r"));
    if (!c.shown) {
        EXPECT_EQ(err, "");
        return;
    }
    const size_t first = err.find("[1/2] uid 10234");
    const size_t second = err.find("[2/2] uid 20517");
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_NE(second, std::string::npos) << err;
    EXPECT_GT(second, first) << err;
    // Each line is written over the last, and the last is wiped when the batch ends.
    EXPECT_FALSE(Contains(err, "\n"));
    EXPECT_TRUE(err.ends_with("\r\x1b[K")) << err;
}

INSTANTIATE_TEST_SUITE_P(StandardError, CliProgressTest, testing::ValuesIn(kProgressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure's line starts on a line of its own: the progress line is wiped first, and the
// next query's progress comes after the failure's line has ended.
TEST(CliSiteTest, FailureLineOnATerminalReplacesTheProgressLine) {
    std::string out;
    const std::string err =
        StandardError({"--uid", "10234", "--name", "Wanderer", "--uid", "20517"}, true, out, 1);
    // The terminal ends a line with CR LF.
    const std::string line = "\r\x1b[Kskorvik-cli: name Wanderer: Connection Failed.\r\n";
    const size_t failure = err.find(line);
    const size_t progress = err.find("[2/3] name Wanderer");
    const size_t next = err.find("[3/3] uid 20517");
    ASSERT_NE(failure, std::string::npos) << err;
    EXPECT_NE(progress, std::string::npos) << err;
    EXPECT_GT(failure, progress) << err;
    EXPECT_NE(next, std::string::npos) << err;
    EXPECT_GT(next, failure) << err;
    EXPECT_EQ(Occurrences(err, "\n"), 1) << err;
    EXPECT_FALSE(Contains(out, "skorvik-cli:"));
}

// A batch that paces itself shows, tenth by tenth, how long it waits and for what.
TEST(CliSiteTest, ProgressLineCountsDownTheDelay) {
    std::string out;
    const std::string err =
        StandardError({"--uid", "10234", "--uid", "20517", "--delay", "1.5"}, true, out);
    const size_t start = err.find("[1/2] uid 10234");
    const size_t first = err.find("[2/2] waiting 1.5 s, then uid 20517");
    const size_t second = err.find("[2/2] waiting 0.1 s, then uid 20517");
    const size_t last = err.rfind("[2/2] uid 20517");
    for (const size_t at : {start, first, second, last}) ASSERT_NE(at, std::string::npos) << err;
    EXPECT_GT(first, start) << err;
    EXPECT_GT(second, first) << err;
    EXPECT_GT(last, second) << err;
    // Quiet, there is no line to count on.
    EXPECT_EQ(
        StandardError({"--uid", "10234", "--uid", "20517", "--delay", "1.5", "--quiet"}, true, out),
        "");
}

// The program alone, copied where no module lies beside it, runs a query: its GET is its own.
TEST(CliSiteTest, TheProgramAloneInAFolderRunsAQuery) {
    const TemporaryFolder folder;
    const std::string program = folder.FilePath("skorvik-cli");
    std::filesystem::copy_file(CliPath(), program);
    ChildProcess cli({"--uid", "10234", "--json"}, ChildSetup().Program(program));
    const CliRun run = cli.Finish(program);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Json> records = JsonLines(run.out);
    ASSERT_EQ(records.size(), 1) << run.out;
    EXPECT_EQ(records[0]["name"], "Glimmerfang");
}

// A list from a pipe that brings it in pieces is read to its end, a name split between two.
TEST(CliSiteTest, NamesFromStandardInputInPiecesAreAllLookedUp) {
    const CliRun run =
        RunCliInPieces({"--names-from", "-", "--json"}, {"Glimmer", "fang\nSnow Le", "opard\n"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 2) << run.out;
    EXPECT_EQ(lines[0]["uid"], "10234");
    EXPECT_EQ(lines[1]["uid"], "40961");
}

}  // namespace
