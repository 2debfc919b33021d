// skorvik-cli on saved pages and on its command line: nothing here reaches a server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <utility>

#include "csv.h"
#include "run_cli.h"

namespace {

QJsonObject JsonRecord(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return document.object();
}

TEST(CliTest, PrintsTheWindowsCaptionsForASavedPage) {
    const CliRun run = RunCli({"--page", SamplePagePath("vasya.html")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out),
              QStringLiteral("Вася Пупкин\nUID: 20517\nУровень: 14\nEXP: 35120\nПозиция: 187\n"
                             "Страна: RU\nПобед: 96\nПоражений: 131\nПроцент побед: 42.3%\n"));
}

// Whole records, keys included: a misspelt or missing key fails as surely as a wrong value.
TEST(CliTest, JsonRecordOfAPageFromStandardInputCarriesTheServerError) {
    const CliRun run = RunCli({"--page", "-", "--json"}, SamplePage("snowleopard.html"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The keys stand in the window's order, the record's own ones last.
    EXPECT_EQ(
        QString::fromUtf8(run.out),
        QStringLiteral(R"({"query":{"page":"-"},"name":"Snow Leopard","uid":"40961","level":"31",)"
                       R"("experience":"251904","rank":"3","country":"UA","wins":"655",)"
                       R"("losses":"298","win_percentage":"68.7%",)"
                       R"("server_error":"PHP has encountered an Access Violation at 0x0040B2C1",)"
                       R"("status":null,"profile":true,"error":null})"
                       "\n"));
}

TEST(CliTest, PageWithoutServerErrorHasNullAndNoCountryIsEmpty) {
    const QString path = SamplePagePath("ghost42.html");
    const CliRun run = RunCli({"--page", path, "--json"});
    EXPECT_EQ(run.exitCode, 0);
    const QJsonObject expected = {
        {"query", QJsonObject{{"page", path}}},
        {"name", "Ghost~42"},
        {"uid", "31008"},
        {"level", "9"},
        {"experience", "12875"},
        {"rank", "402"},
        {"country", ""},
        {"wins", "38"},
        {"losses", "33"},
        {"win_percentage", "53.5%"},
        {"server_error", QJsonValue::Null},
        {"status", QJsonValue::Null},
        {"profile", true},
        {"error", QJsonValue::Null},
    };
    EXPECT_EQ(JsonRecord(run.out), expected);
}

// Names with a comma, quotes and a leading "=": quoted by RFC 4180, and the formula defused.
TEST(CliTest, CsvQuotesCellsAndKeepsFormulasFromSpreadsheets) {
    const CliRun run = RunCli({"--csv", "--page", SamplePagePath("lis.html"), "--page",
                               SamplePagePath("bigq.html"), "--page", SamplePagePath("sum.html"),
                               "--page", SamplePagePath("notfound.html")});
    EXPECT_EQ(run.exitCode, 3);
    const QString dir = SamplePagePath(QString());
    EXPECT_EQ(QString::fromUtf8(run.out),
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
    EXPECT_EQ((*rows)[2][2], QStringLiteral("Big \"Q\""));
}

TEST(CliTest, CsvDefusesEveryCellThatASpreadsheetWouldTakeForAFormula) {
    struct Case {
        const char* name;
        QByteArray csvCell;
    };
    const Case cases[] = {
        {"=1", "'=1"},   {"+1", "'+1"},       {"-1", "'-1"}, {"@A1", "'@A1"},
        {"\t1", "'\t1"}, {"\r1", "\"'\r1\""}, {"1=", "1="},  {"'x", "'x"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli({"--csv", "--page", QString::fromLatin1(c.name)});
        const QByteArray row = run.out.split('\n').value(1);
        EXPECT_TRUE(row.startsWith("page," + c.csvCell + ",")) << row.toStdString();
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
    const QList<QByteArray> lines = json.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject failed = JsonRecord(lines[0]);
    EXPECT_EQ(failed.value("error").toString(),
              QStringLiteral("Cannot read /nonexistent/page.html: No such file or directory."));
    EXPECT_TRUE(failed.value("name").isNull());
    EXPECT_TRUE(failed.value("server_error").isNull());
    EXPECT_EQ(failed.value("profile"), QJsonValue(false));
    EXPECT_EQ(JsonRecord(lines[1]).value("uid").toString(), QStringLiteral("20517"));
}

// Standard output of a run on a pseudo-terminal, standard error on a pipe.
QByteArray OutputOnATerminal(const QStringList& arguments) {
    int terminal = -1;
    int slave = -1;
    EXPECT_EQ(openpty(&terminal, &slave, nullptr, nullptr, nullptr), 0);
    QProcess cli;
    cli.setStandardOutputFile(QString::fromLocal8Bit(ttyname(slave)));
    cli.start(CliPath(), arguments);
    EXPECT_TRUE(WaitWhileMoving(cli)) << "skorvik-cli stood still for 5 s";
    close(slave);
    fcntl(terminal, F_SETFL, O_NONBLOCK);
    QByteArray screen;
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
    const QStringList arguments = {"--page", CASES_DIR "/every-byte.html", "--page",
                                   "no\x1b[2Jsuch"};
    const QByteArray screen = OutputOnATerminal(arguments);
    // The terminal ends each line with CR LF.
    const QByteArray lines = QByteArray(screen).replace("\r\n", "\n");
    ASSERT_TRUE(lines.contains("\nUID: ")) << screen.toStdString();
    for (const char c : lines) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte != 0x7F)) << int(byte);
    }
    EXPECT_FALSE(lines.contains("\xC2\x98")) << "a C1 control";
    for (const char* shown :
         {"\\x01\\x02", "\\x1B", "\\x7F", "\\x98", "Cannot read no\\x1B[2Jsuch"})
        EXPECT_TRUE(lines.contains(shown)) << shown;

    const CliRun piped = RunCli(arguments);
    EXPECT_EQ(piped.exitCode, 1);
    for (const char* kept : {"\x01\x02", "\x7F", "\xC2\x98", "Cannot read no\x1b[2Jsuch"})
        EXPECT_TRUE(piped.out.contains(kept)) << kept;
    EXPECT_FALSE(piped.out.contains("\\x01\\x02"));
}

// The network module is loaded by the first query only: without it a saved page is still read,
// and a query says what is missing.
TEST(CliTest, WithoutItsNetworkModuleOnlyAQueryFailsAndSaysWhy) {
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("skorvik-cli"));
    ASSERT_TRUE(QFile::copy(CliPath(), program));
    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(10'000));
        return std::pair(process.exitCode(), process.readAllStandardError());
    };
    EXPECT_EQ(run({"--page", SamplePagePath("vasya.html")}), std::pair(0, QByteArray()));
    const auto [status, err] = run({"--uid", "20517"});
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(err.startsWith("skorvik-cli: uid 20517: Cannot load skorvik_cli_network.so: "))
        << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
}

// A page from a pipe that brings it in pieces, with pauses between, is read to its end: the
// pieces split the page inside a line, inside a marker, and about the reader's first buffer.
TEST(CliTest, PageFromStandardInputInPiecesIsReadToItsEnd) {
    // The player's rows last, after filler, so that a page cut short holds no player.
    const QByteArray page =
        QByteArray("<!-- filler -->\r\n").repeated(8000) + SamplePage("snowleopard.html");
    const qsizetype marker = page.indexOf("UID:");
    ASSERT_GT(marker, 64 * 1024);
    const QList<QList<QByteArray>> splits = {
        {page.first(1), page.sliced(1)},
        {page.first(marker + 2), page.sliced(marker + 2)},
        {page.first(64 * 1024 - 1), page.sliced(64 * 1024 - 1, 2), page.sliced(64 * 1024 + 1)},
    };
    const CliRun whole = RunCli({"--page", "-", "--json"}, page);
    ASSERT_EQ(whole.exitCode, 0);
    for (const QList<QByteArray>& pieces : splits) {
        SCOPED_TRACE(pieces.front().size());
        const CliRun run = RunCliInPieces({"--page", "-", "--json"}, pieces);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        EXPECT_EQ(run.out, whole.out);
    }
}

// Whether `pid` has a handler for `signal`, from the kernel's view of it.
bool Catches(pid_t pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.sliced(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// Ctrl+C typed while a list is being typed in ends the run at once with 130, the list and its
// queries left.
TEST(CliTest, CtrlCWhileAListIsTypedOnATerminalEndsWith130) {
    int terminal = -1;
    const QByteArray cli = CliPath().toLocal8Bit();
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(cli.constData(), cli.constData(), "--names-from", "-", "--json",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto type = [terminal](const char* text) {
        EXPECT_EQ(write(terminal, text, strlen(text)), static_cast<ssize_t>(strlen(text)));
    };
    // The keys go in once the program listens for Ctrl+C, as a person types after it started.
    for (QDeadlineTimer deadline(5'000); !Catches(child, SIGINT) && !deadline.hasExpired();)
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
    for (QDeadlineTimer deadline(5'000); ended == 0 && !deadline.hasExpired(); usleep(10'000))
        ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    QByteArray screen;
    char buffer[4096];
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        screen.append(buffer, got);
    close(terminal);
    ASSERT_EQ(ended, child) << "still running after Ctrl+C";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_FALSE(screen.contains("\"query\"")) << screen.toStdString();
}

struct ExitCase {
    const char* name;
    QStringList arguments;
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
    QStringList arguments = c.arguments;
    arguments.replaceInStrings(QStringLiteral("@PAGE@"), SamplePagePath("vasya.html"));
    const CliRun run = RunCli(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.contains(c.errContains)) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(c.outContains)) << run.out.toStdString();
    // A usage error prints no record, and a record never goes to standard error: a failed
    // query is told there in one line of its own.
    if (c.exitCode == 2) {
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    } else {
        EXPECT_EQ(run.err, c.errContains);
    }
}

// A list that cannot be read is told as a failed query is, in every format; --quiet keeps it to
// the exit status.
TEST(CliTest, UnreadableListIsToldOnStandardErrorUnlessQuiet) {
    for (const QStringList& format : {QStringList(), QStringList{"--json"}, QStringList{"--csv"}}) {
        SCOPED_TRACE(format.join(u' ').toStdString());
        const QStringList arguments =
            QStringList{"--page", SamplePagePath("vasya.html"), "--names-from", "/nonexistent/a"} +
            format;
        const CliRun told = RunCli(arguments);
        EXPECT_EQ(told.exitCode, 2);
        EXPECT_EQ(told.out, QByteArray());
        EXPECT_EQ(told.err,
                  "skorvik-cli: names-from /nonexistent/a: Cannot read /nonexistent/a: "
                  "No such file or directory.\n");
        const CliRun quiet = RunCli(arguments + QStringList{"--quiet"});
        EXPECT_EQ(quiet.exitCode, 2);
        EXPECT_EQ(quiet.out, QByteArray());
        EXPECT_EQ(quiet.err, QByteArray());
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, CliExitTest, testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
