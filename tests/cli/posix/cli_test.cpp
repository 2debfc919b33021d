// skorvik-cli on saved pages and on its command line: nothing here reaches a server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <utility>

#include "support/csv.h"
#include "support/json.h"
#include "support/run_cli.h"
#include "support/temporary_folder.h"

namespace {

using std::chrono::milliseconds;

Json JsonRecord(const std::string& line) {
    const std::optional<Json> record = Json::Parse(line);
    EXPECT_TRUE(record) << line;
    return record.value_or(Json());
}

// The text of `bytes` up to its nth line end, from the one before it.
std::string Line(const std::string& bytes, int n) {
    size_t start = 0;
    for (int i = 0; i < n && start != std::string::npos; ++i) {
        start = bytes.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return {};
    return bytes.substr(start, bytes.find('\n', start) - start);
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

TEST(CliTest, PrintsTheWindowsCaptionsForASavedPage) {
    const CliRun run = RunCli({"--page", SamplePagePath("vasya.html")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Вася Пупкин\nUID: 20517\nУровень: 14\nEXP: 35120\nПозиция: 187\n"
              "Страна: RU\nПобед: 96\nПоражений: 131\nПроцент побед: 42.3%\n");
}

// Whole records, keys included: a misspelt or missing key fails as surely as a wrong value.
TEST(CliTest, JsonRecordOfAPageFromStandardInputCarriesTheServerError) {
    const CliRun run = RunCli({"--page", "-", "--json"}, SamplePage("snowleopard.html"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The keys stand in the window's order, the record's own ones last.
    EXPECT_EQ(run.out, R"({"query":{"page":"-"},"name":"Snow Leopard","uid":"40961","level":"31",)"
                       R"("experience":"251904","rank":"3","country":"UA","wins":"655",)"
                       R"("losses":"298","win_percentage":"68.7%",)"
                       R"("server_error":"PHP has encountered an Access Violation at 0x0040B2C1",)"
                       R"("status":null,"profile":true,"error":null})"
                       "\n");
}

TEST(CliTest, PageWithoutServerErrorHasNullAndNoCountryIsEmpty) {
    const std::string path = SamplePagePath("ghost42.html");
    const CliRun run = RunCli({"--page", path, "--json"});
    EXPECT_EQ(run.exitCode, 0);
    const Json expected = {
        {"query", {{"page", path}}},
        {"name", "Ghost~42"},
        {"uid", "31008"},
        {"level", "9"},
        {"experience", "12875"},
        {"rank", "402"},
        {"country", ""},
        {"wins", "38"},
        {"losses", "33"},
        {"win_percentage", "53.5%"},
        {"server_error", nullptr},
        {"status", nullptr},
        {"profile", true},
        {"error", nullptr},
    };
    EXPECT_EQ(JsonRecord(run.out), expected);
}

// Names with a comma, quotes and a leading "=": quoted by RFC 4180, and the formula defused.
TEST(CliTest, CsvQuotesCellsAndKeepsFormulasFromSpreadsheets) {
    const CliRun run = RunCli({"--csv", "--page", SamplePagePath("lis.html"), "--page",
                               SamplePagePath("bigq.html"), "--page", SamplePagePath("sum.html"),
                               "--page", SamplePagePath("notfound.html")});
    EXPECT_EQ(run.exitCode, 3);
    const std::string dir = SamplePagePath("");
    EXPECT_EQ(run.out,
              "query_kind,query,name,uid,level,experience,rank,country,wins,losses,"
              "win_percentage,server_error,status,profile,error\r\n"
              "page," +
                  dir +
                  "lis.html,\"Лис, Рыжий\",61440,17,52006,95,BY,150,121,55.4%,,,true,\r\n"
                  "page," +
                  dir +
                  "bigq.html,\"Big \"\"Q\"\"\",62001,5,2210,871,US,12,30,28.6%,,,true,\r\n"
                  "page," +
                  dir +
                  "sum.html,\"'=SUM(1,2)\",63333,2,415,1204,,3,9,25.0%,,,true,\r\n"
                  "page," +
                  dir + "notfound.html,,,,,,,,,,,,false,\r\n");
    const auto rows = ParseCsv(run.out);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 5);
    EXPECT_EQ((*rows)[2][2], "Big \"Q\"");
}

TEST(CliTest, CsvDefusesEveryCellThatASpreadsheetWouldTakeForAFormula) {
    struct Case {
        const char* name;
        std::string csvCell;
    };
    const Case cases[] = {
        {"=1", "'=1"},   {"+1", "'+1"},       {"-1", "'-1"}, {"@A1", "'@A1"},
        {"\t1", "'\t1"}, {"\r1", "\"'\r1\""}, {"1=", "1="},  {"'x", "'x"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli({"--csv", "--page", c.name});
        const std::string row = Line(run.out, 1);
        EXPECT_TRUE(row.starts_with("page," + c.csvCell + ",")) << row;
    }
}

// A failed query still makes a record; in text its block is its message.
TEST(CliTest, FailedQueryIsARecordWithItsMessage) {
    const CliRun text = RunCli({"--page", "/nonexistent/page.html"});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_EQ(text.out, "Cannot read /nonexistent/page.html: No such file or directory.\n");
    EXPECT_EQ(text.err,
              "skorvik-cli: page /nonexistent/page.html: Cannot read "
              "/nonexistent/page.html: No such file or directory.\n");

    const CliRun json = RunCli(
        {"--json", "--page", "/nonexistent/page.html", "--page", SamplePagePath("vasya.html")});
    EXPECT_EQ(json.exitCode, 1);
    ASSERT_EQ(Occurrences(json.out, "\n"), 2);
    const Json failed = JsonRecord(Line(json.out, 0));
    EXPECT_EQ(failed["error"], "Cannot read /nonexistent/page.html: No such file or directory.");
    EXPECT_TRUE(failed["name"].IsNull());
    EXPECT_TRUE(failed["server_error"].IsNull());
    EXPECT_EQ(failed["profile"], false);
    EXPECT_EQ(JsonRecord(Line(json.out, 1))["uid"], "20517");
}

// Standard output of a run on a pseudo-terminal, standard error on a pipe.
std::string OutputOnATerminal(const Arguments& arguments) {
    int terminal = -1;
    int slave = -1;
    EXPECT_EQ(openpty(&terminal, &slave, nullptr, nullptr, nullptr), 0);
    {
        ChildProcess cli(arguments, ChildSetup().Output(slave));
        EXPECT_TRUE(cli.WaitWhileMoving()) << "skorvik-cli stood still for 5 s";
    }
    close(slave);
    fcntl(terminal, F_SETFL, O_NONBLOCK);
    std::string screen;
    char buffer[4096];
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        screen.append(buffer, got);
    close(terminal);
    return screen;
}

// What a page or a path holds cannot move a person's cursor or rewrite the screen: on a
// terminal each control character of a text record shows as \xNN, and only the record's own
// line ends are line ends. A pipe takes the bytes as they are.
TEST(CliTest, TextRecordsOnATerminalShowControlCharactersAndOnAPipeKeepThem) {
    const Arguments arguments = {"--page", CASES_DIR "/every-byte.html", "--page", "no\x1b[2Jsuch"};
    const std::string screen = OutputOnATerminal(arguments);
    // The terminal ends each line with CR LF.
    std::string lines;
    for (size_t i = 0; i < screen.size(); ++i) {
        if (screen.compare(i, 2, "\r\n") != 0) lines += screen[i];
    }
    ASSERT_TRUE(Contains(lines, "\nUID: ")) << screen;
    for (const char c : lines) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte != 0x7F)) << int(byte);
    }
    EXPECT_FALSE(Contains(lines, "\xC2\x98")) << "a C1 control";
    for (const char* shown :
         {"\\x01\\x02", "\\x1B", "\\x7F", "\\x98", "Cannot read no\\x1B[2Jsuch"})
        EXPECT_TRUE(Contains(lines, shown)) << shown;

    const CliRun piped = RunCli(arguments);
    EXPECT_EQ(piped.exitCode, 1);
    for (const char* kept : {"\x01\x02", "\x7F", "\xC2\x98", "Cannot read no\x1b[2Jsuch"})
        EXPECT_TRUE(Contains(piped.out, kept)) << kept;
    EXPECT_FALSE(Contains(piped.out, "\\x01\\x02"));
}

// A page from a pipe that brings it in pieces, with pauses between, is read to its end: the
// pieces split the page inside a line, inside a marker, and about the reader's first buffer.
TEST(CliTest, PageFromStandardInputInPiecesIsReadToItsEnd) {
    // The player's rows last, after filler, so that a page cut short holds no player.
    std::string page;
    for (int i = 0; i < 8000; ++i) page += "<!-- filler -->\r\n";
    page += SamplePage("snowleopard.html");
    const size_t marker = page.find("UID:");
    ASSERT_GT(marker, 64 * 1024);
    constexpr size_t kBuffer = 64 * 1024;
    const std::vector<std::vector<std::string>> splits = {
        {page.substr(0, 1), page.substr(1)},
        {page.substr(0, marker + 2), page.substr(marker + 2)},
        {page.substr(0, kBuffer - 1), page.substr(kBuffer - 1, 2), page.substr(kBuffer + 1)},
    };
    const CliRun whole = RunCli({"--page", "-", "--json"}, page);
    ASSERT_EQ(whole.exitCode, 0);
    for (const std::vector<std::string>& pieces : splits) {
        SCOPED_TRACE(pieces.front().size());
        const CliRun run = RunCliInPieces({"--page", "-", "--json"}, pieces);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(run.out, whole.out);
    }
}

// Whether `pid` has a handler for `signal`, from the kernel's view of it.
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// Ctrl+C typed while a list is being typed in ends the run at once with 130, the list and its
// queries left.
TEST(CliTest, CtrlCWhileAListIsTypedOnATerminalEndsWith130) {
    int terminal = -1;
    const std::string cli = CliPath();
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(cli.c_str(), cli.c_str(), "--names-from", "-", "--json", static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto type = [terminal](const char* text) {
        EXPECT_EQ(write(terminal, text, strlen(text)), static_cast<ssize_t>(strlen(text)));
    };
    // The keys go in once the program listens for Ctrl+C, as a person types after it started.
    using Clock = std::chrono::steady_clock;
    for (const auto until = Clock::now() + milliseconds(5'000);
         !Catches(child, SIGINT) && Clock::now() < until;)
        usleep(10'000);
    usleep(200'000);
    type("Glimmerfang\n");
    usleep(300'000);
    type("Snow Le");
    usleep(300'000);
    type("\x03");  // the terminal's interrupt character
    int status = 0;
    pid_t ended = 0;
    // A bound far beyond an immediate end, not a speed: without it the run waits for ever.
    for (const auto until = Clock::now() + milliseconds(5'000); ended == 0 && Clock::now() < until;
         usleep(10'000))
        ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    std::string screen;
    char buffer[4096];
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        screen.append(buffer, static_cast<size_t>(got));
    close(terminal);
    ASSERT_EQ(ended, child) << "still running after Ctrl+C";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_FALSE(Contains(screen, "\"query\"")) << screen;
}

struct ExitCase {
    const char* name;
    Arguments arguments;
    int exitCode;
    const char* errContains;  // for a run that prints records: all of standard error
    const char* outContains = "";
};

const ExitCase kExitCases[] = {
    {"no_query_is_a_usage_error", {}, 2, "No query"},
    {"empty_list_is_a_usage_error", {"--names-from", "/dev/null"}, 2, "No query"},
    {"unreadable_list_is_a_usage_error",
     {"--uids-from", "/nonexistent/list"},
     2,
     "skorvik-cli: uids-from /nonexistent/list: Cannot read /nonexistent/list: No such file or "
     "directory.\n"},
    {"two_formats_are_a_usage_error", {"--page", "-", "--json", "--csv"}, 2, "--json and --csv"},
    {"standard_input_twice_is_a_usage_error", {"--names-from", "-", "--page", "-"}, 2, "only once"},
    {"negative_delay_is_a_usage_error", {"--page", "-", "--delay", "-1"}, 2, "--delay"},
    // The delay's range is 0 to a day, both ends in, in milliseconds: a single query never waits.
    {"delay_of_zero_is_taken", {"--page", "@PAGE@", "--delay", "0"}, 0, ""},
    {"delay_of_a_day_is_taken", {"--page", "@PAGE@", "--delay", "86400"}, 0, ""},
    {"delay_just_below_zero_is_a_usage_error", {"--page", "-", "--delay", "-0.001"}, 2, "--delay"},
    {"delay_just_past_a_day_is_a_usage_error",
     {"--page", "-", "--delay", "86400.001"},
     2,
     "--delay"},
    {"delay_that_is_no_number_is_a_usage_error", {"--page", "-", "--delay", "1s"}, 2, "--delay"},
    {"delay_past_a_day_is_a_usage_error", {"--page", "-", "--delay", "86401"}, 2, "--delay"},
    {"delay_without_value_is_a_usage_error", {"--page", "-", "--delay"}, 2, "Missing value"},
    {"unknown_option_is_a_usage_error", {"--nmae", "a"}, 2, "Unknown option"},
    {"stray_argument_is_a_usage_error", {"--uid", "1", "extra"}, 2, "Unexpected argument"},
    {"text_without_windows_1251_form_fails",
     {"--name", "\xF0\x9F\x98\x80"},
     1,
     "skorvik-cli: name \xF0\x9F\x98\x80: The name or UID holds characters that the ladder site "
     "cannot read (only Latin and Cyrillic letters, digits and common signs can be sent)\n",
     "cannot read"},
    {"help_tells_where_failures_go", {"--help"}, 0, "", "also told on standard error"},
    {"version_is_the_project_version", {"--version"}, 0, "", "skorvik-cli " SKORVIK_VERSION "\n"},
    {"help_tells_of_the_formula_guard", {"--help"}, 0, "", "leading apostrophe"},
    {"help_tells_the_exit_statuses", {"--help"}, 0, "", "130 interrupted"},
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class CliExitTest : public testing::TestWithParam<ExitCase> {};

TEST_P(CliExitTest, ExitsWithItsStatus) {
    const ExitCase& c = GetParam();
    Arguments arguments = c.arguments;
    for (std::string& argument : arguments)
        if (argument == "@PAGE@") argument = SamplePagePath("vasya.html");
    const CliRun run = RunCli(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(Contains(run.err, c.errContains)) << run.err;
    EXPECT_TRUE(Contains(run.out, c.outContains)) << run.out;
    // A usage error prints no record, and a record never goes to standard error: a failed
    // query is told there in one line of its own.
    if (c.exitCode == 2) {
        EXPECT_TRUE(run.out.empty()) << run.out;
    } else {
        EXPECT_EQ(run.err, c.errContains);
    }
}

// A list that cannot be read is told as a failed query is, in every format; --quiet keeps it to
// the exit status.
TEST(CliTest, UnreadableListIsToldOnStandardErrorUnlessQuiet) {
    for (const Arguments& format : std::vector<Arguments>{{}, {"--json"}, {"--csv"}}) {
        SCOPED_TRACE(Joined(format));
        Arguments arguments = {"--page", SamplePagePath("vasya.html"), "--names-from",
                               "/nonexistent/a"};
        arguments.insert(arguments.end(), format.begin(), format.end());
        const CliRun told = RunCli(arguments);
        EXPECT_EQ(told.exitCode, 2);
        EXPECT_EQ(told.out, "");
        EXPECT_EQ(told.err,
                  "skorvik-cli: names-from /nonexistent/a: Cannot read /nonexistent/a: "
                  "No such file or directory.\n");
        arguments.push_back("--quiet");
        const CliRun quiet = RunCli(arguments);
        EXPECT_EQ(quiet.exitCode, 2);
        EXPECT_EQ(quiet.out, "");
        EXPECT_EQ(quiet.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, CliExitTest, testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
