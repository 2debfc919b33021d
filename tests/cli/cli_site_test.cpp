// skorvik-cli against the sample ladder site under nginx, on the built-in loopback host.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "csv.h"
#include "run_cli.h"

namespace {

constexpr int kNullStatus = -1;

// One record as a batch must print it.
struct Record {
    const char* kind;
    QString text;
    int status;  // kNullStatus: none
    bool profile;
    bool failed;
    QString name;  // the name field; null when the query failed
};

struct BatchCase {
    const char* name;
    QStringList arguments;  // "@LIST@" stands for a file holding `list`
    QByteArray list;
    QByteArray input;
    QList<Record> records;
    int exitCode;
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

const QByteArray kClanList =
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

QStringList Arguments(const BatchCase& c, const QTemporaryDir& dir) {
    QFile list(dir.filePath(QStringLiteral("list.txt")));
    EXPECT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(c.list);
    list.close();
    QStringList arguments = c.arguments;
    arguments.replaceInStrings(QStringLiteral("@LIST@"), list.fileName());
    arguments.replaceInStrings(QStringLiteral("@PAGE@"), SamplePagePath("ghost42.html"));
    return arguments;
}

QString Text(const Record& r) {
    return r.text == QLatin1StringView("@PAGE@") ? SamplePagePath("ghost42.html") : r.text;
}

// The cell a spreadsheet is safe to open: a leading apostrophe before what could be a formula.
QString CsvText(const QString& text) {
    return !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()) ? u'\'' + text
                                                                                : text;
}

class CliBatchTest : public testing::TestWithParam<BatchCase> {};

TEST_P(CliBatchTest, PrintsEachRecordInOrderAsJsonAndAsCsv) {
    const BatchCase& c = GetParam();
    QTemporaryDir dir;
    const QStringList arguments = Arguments(c, dir);

    const CliRun json = RunCli(arguments + QStringList{"--json"}, c.input);
    EXPECT_EQ(json.exitCode, c.exitCode) << json.err.toStdString();
    const QList<QByteArray> lines = json.out.split('\n');
    ASSERT_EQ(lines.size(), c.records.size() + 1) << json.out.toStdString();
    EXPECT_TRUE(lines.back().isEmpty());
    for (qsizetype i = 0; i < c.records.size(); ++i) {
        const Record& r = c.records[i];
        const QJsonObject got = QJsonDocument::fromJson(lines[i]).object();
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_EQ(got.value("query"), QJsonObject({{QString::fromLatin1(r.kind), Text(r)}}));
        EXPECT_EQ(got.value("status"),
                  r.status == kNullStatus ? QJsonValue(QJsonValue::Null) : QJsonValue(r.status));
        EXPECT_EQ(got.value("profile"), QJsonValue(r.profile));
        EXPECT_EQ(got.value("error").isString(), r.failed);
        EXPECT_EQ(got.value("name"), r.failed ? QJsonValue(QJsonValue::Null) : QJsonValue(r.name));
        EXPECT_EQ(got.size(), 14);
    }

    const CliRun csv = RunCli(arguments + QStringList{"--csv"}, c.input);
    EXPECT_EQ(csv.exitCode, c.exitCode);
    const auto rows = ParseCsv(csv.out);
    ASSERT_TRUE(rows) << csv.out.toStdString();
    ASSERT_EQ(rows->size(), c.records.size() + 1);
    EXPECT_EQ(rows->front(), QString("query_kind,query,name,uid,level,experience,rank,country,wins,"
                                     "losses,win_percentage,server_error,status,profile,error")
                                 .split(u','));
    for (qsizetype i = 0; i < c.records.size(); ++i) {
        const Record& r = c.records[i];
        const QStringList& row = (*rows)[i + 1];
        ASSERT_EQ(row.size(), 15);
        EXPECT_EQ(row[0], QString::fromLatin1(r.kind));
        EXPECT_EQ(row[1], CsvText(Text(r)));
        EXPECT_EQ(row[2], CsvText(r.name));
        EXPECT_EQ(row[12], r.status == kNullStatus ? QString() : QString::number(r.status));
        EXPECT_EQ(row[13], r.profile ? QStringLiteral("true") : QStringLiteral("false"));
        EXPECT_EQ(row[14].isEmpty(), !r.failed);
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, CliBatchTest, testing::ValuesIn(kBatches),
                         [](const auto& info) { return std::string(info.param.name); });

// A page that comes with an error status is parsed like any other: the closed account's page
// holds every field, so a page left unparsed, or a misspelt key, shows.
TEST(CliSiteTest, ErrorStatusPageIsParsedAndHoldsTheProfile) {
    const CliRun run = RunCli({"--name", "Frostbite", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject expected = {
        {"query", QJsonObject{{"name", "Frostbite"}}},
        {"name", "Frostbite"},
        {"uid", "50288"},
        {"level", "22"},
        {"experience", "97310"},
        {"rank", "58"},
        {"country", "FI"},
        {"wins", "240"},
        {"losses", "199"},
        {"win_percentage", "54.7%"},
        {"server_error", QJsonValue::Null},
        {"status", 410},
        {"profile", true},
        {"error", QJsonValue::Null},
    };
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object(), expected);
}

// The not-found page still carries an empty "UID:" row: parsed, it holds no profile.
TEST(CliSiteTest, NotFoundPageIsParsedAndHoldsNoProfile) {
    const CliRun run = RunCli({"--uid", "1", "--json"});
    EXPECT_EQ(run.exitCode, 3);
    QJsonObject expected = {
        {"query", QJsonObject{{"uid", "1"}}},
        {"server_error", QJsonValue::Null},
        {"status", 404},
        {"profile", false},
        {"error", QJsonValue::Null},
    };
    for (const char* key : {"name", "uid", "level", "experience", "rank", "country", "wins",
                            "losses", "win_percentage"}) {
        expected.insert(QLatin1StringView(key), "");
    }
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object(), expected);
}

TEST(CliSiteTest, TextPrintsABlankLineBetweenPlayers) {
    const CliRun run = RunCli({"--uid", "10234", "--name", "Wanderer", "--uid", "20517"});
    EXPECT_EQ(run.exitCode, 1);
    const QStringList blocks = QString::fromUtf8(run.out).split(QStringLiteral("\n\n"));
    ASSERT_EQ(blocks.size(), 3) << run.out.toStdString();
    EXPECT_TRUE(blocks[0].startsWith(QStringLiteral("Glimmerfang\nUID: 10234\n")));
    // The failed query's block is its message alone.
    EXPECT_FALSE(blocks[1].contains(u'\n')) << blocks[1].toStdString();
    EXPECT_FALSE(blocks[1].isEmpty());
    EXPECT_TRUE(blocks[2].startsWith(QStringLiteral("Вася Пупкин\nUID: 20517\n")));
}

TEST(CliSiteTest, DelayWaitsBetweenTwoQueries) {
    QElapsedTimer clock;
    clock.start();
    const CliRun run =
        RunCli({"--uid", "10234", "--uid", "20517", "--uid", "31008", "--delay", "0.4", "--json"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.count('\n'), 3);
    EXPECT_GE(clock.elapsed(), 800);
}

struct InterruptCase {
    const char* name;
    QStringList arguments;
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

const InterruptCase kInterrupts[] = {
    // Slowpoke's page comes a byte a second: without the interrupt it takes many minutes.
    {"during_an_exchange", {"--uid", "10234", "--name", "Slowpoke", "--uid", "20517"}},
    {"during_the_delay", {"--uid", "10234", "--uid", "20517", "--delay", "600"}},
};

class CliInterruptTest : public testing::TestWithParam<InterruptCase> {};

TEST_P(CliInterruptTest, CtrlCEndsAtOnceKeepingWhatWasPrinted) {
    QProcess cli;
    cli.start(CliPath(), GetParam().arguments + QStringList{"--json"});
    ASSERT_TRUE(cli.waitForStarted(5'000)) << "skorvik-cli did not start";
    QByteArray out;
    while (!out.contains('\n') && cli.waitForReadyRead(5'000)) out += cli.readAllStandardOutput();
    ASSERT_TRUE(out.contains('\n')) << "no first record within 5 s";
    // Let the next query get under way: a Ctrl+C that lands between two queries ends the batch
    // without abandoning an exchange, which is not what the row is about.
    QThread::msleep(500);
    kill(static_cast<pid_t>(cli.processId()), SIGINT);
    // A bound far below the wait it ends (minutes for the page that trickles, a day for the
    // delay), not a speed: a loaded machine stretches an end at once to seconds, never to this.
    ASSERT_TRUE(cli.waitForFinished(30'000)) << "still running 30 s after Ctrl+C";
    out += cli.readAllStandardOutput();
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 130);
    EXPECT_EQ(out.count('\n'), 1) << out.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(out).object().value("uid").toString(),
              QStringLiteral("10234"));
}

INSTANTIATE_TEST_SUITE_P(Waits, CliInterruptTest, testing::ValuesIn(kInterrupts),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProgressCase {
    const char* name;
    QStringList arguments;
    bool terminal;
    bool shown;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

const QStringList kTwoPlayers = {"--uid", "10234", "--uid", "20517"};

const ProgressCase kProgressCases[] = {
    {"batch_on_a_terminal", kTwoPlayers, true, true},
    {"quiet_batch_on_a_terminal", kTwoPlayers + QStringList{"--quiet"}, true, false},
    {"single_query_on_a_terminal", {"--uid", "10234"}, true, false},
    {"batch_on_a_pipe", kTwoPlayers, false, false},
};

// Standard error of a run, on a pseudo-terminal when asked.
QByteArray StandardError(const QStringList& arguments, bool terminal, QByteArray& out,
                         int exitCode = 0) {
    int master = -1;
    int slave = -1;
    QProcess cli;
    if (terminal) {
        EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        cli.setStandardErrorFile(QString::fromLocal8Bit(ttyname(slave)));
    }
    cli.start(CliPath(), arguments);
    // Milliseconds on loopback, seconds with a delay.
    EXPECT_TRUE(WaitWhileMoving(cli)) << "skorvik-cli stood still for 5 s";
    EXPECT_EQ(cli.exitCode(), exitCode);
    out = cli.readAllStandardOutput();
    if (!terminal) return cli.readAllStandardError();
    close(slave);
    fcntl(master, F_SETFL, O_NONBLOCK);
    QByteArray err;
    char buffer[4096];
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) err.append(buffer, got);
    close(master);
    return err;
}

class CliProgressTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(CliProgressTest, ProgressLineOnlyForABatchOnATerminal) {
    const ProgressCase& c = GetParam();
    QByteArray out;
    const QByteArray err = StandardError(c.arguments, c.terminal, out);
    EXPECT_TRUE(out.startsWith("Glimmerfang\nUID: 10234\n")) << out.toStdString();
    EXPECT_FALSE(out.contains('\r'));
    if (!c.shown) {
        EXPECT_EQ(err, QByteArray());
        return;
    }
    const qsizetype first = err.indexOf("[1/2] uid 10234");
    const qsizetype second = err.indexOf("[2/2] uid 20517");
    EXPECT_GE(first, 0) << err.toStdString();
    EXPECT_GT(second, first) << err.toStdString();
    // Each line is written over the last, and the last is wiped when the batch ends.
    EXPECT_FALSE(err.contains('\n'));
    EXPECT_TRUE(err.endsWith("\r\x1b[K")) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(StandardError, CliProgressTest, testing::ValuesIn(kProgressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure's line starts on a line of its own: the progress line is wiped first, and the
// next query's progress comes after the failure's line has ended.
TEST(CliSiteTest, FailureLineOnATerminalReplacesTheProgressLine) {
    QByteArray out;
    const QByteArray err =
        StandardError({"--uid", "10234", "--name", "Wanderer", "--uid", "20517"}, true, out, 1);
    // The terminal ends a line with CR LF.
    const QByteArray line = "\r\x1b[Kskorvik-cli: name Wanderer: Connection Failed.\r\n";
    const qsizetype failure = err.indexOf(line);
    EXPECT_GT(failure, err.indexOf("[2/3] name Wanderer")) << err.toStdString();
    EXPECT_GT(err.indexOf("[3/3] uid 20517"), failure) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_FALSE(out.contains("skorvik-cli:"));
}

// A batch that paces itself shows, tenth by tenth, how long it waits and for what.
TEST(CliSiteTest, ProgressLineCountsDownTheDelay) {
    QByteArray out;
    const QByteArray err =
        StandardError({"--uid", "10234", "--uid", "20517", "--delay", "1.5"}, true, out);
    const qsizetype first = err.indexOf("[2/2] waiting 1.5 s, then uid 20517");
    const qsizetype second = err.indexOf("[2/2] waiting 0.1 s, then uid 20517");
    EXPECT_GT(first, err.indexOf("[1/2] uid 10234")) << err.toStdString();
    EXPECT_GT(second, first) << err.toStdString();
    EXPECT_GT(err.lastIndexOf("[2/2] uid 20517"), second) << err.toStdString();
    // Quiet, there is no line to count on.
    EXPECT_EQ(
        StandardError({"--uid", "10234", "--uid", "20517", "--delay", "1.5", "--quiet"}, true, out),
        QByteArray());
}

// A list from a pipe that brings it in pieces is read to its end, a name split between two.
TEST(CliSiteTest, NamesFromStandardInputInPiecesAreAllLookedUp) {
    const CliRun run =
        RunCliInPieces({"--names-from", "-", "--json"}, {"Glimmer", "fang\nSnow Le", "opard\n"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(lines[0]).object().value("uid"), QJsonValue("10234"));
    EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object().value("uid"), QJsonValue("40961"));
}

}  // namespace
