// skorvik-cli on saved pages and on its command line: nothing here reaches a server.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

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

struct ExitCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* errContains;
    const char* outContains = "";
};

const ExitCase kExitCases[] = {
    {"no_query_is_a_usage_error", {}, 2, "No query"},
    {"empty_list_is_a_usage_error", {"--names-from", "/dev/null"}, 2, "No query"},
    {"unreadable_list_is_a_usage_error", {"--uids-from", "/nonexistent/list"}, 2, "Cannot read"},
    {"two_formats_are_a_usage_error", {"--page", "-", "--json", "--csv"}, 2, "--json and --csv"},
    {"standard_input_twice_is_a_usage_error", {"--names-from", "-", "--page", "-"}, 2, "only once"},
    {"negative_delay_is_a_usage_error", {"--page", "-", "--delay", "-1"}, 2, "--delay"},
    {"delay_that_is_no_number_is_a_usage_error", {"--page", "-", "--delay", "1s"}, 2, "--delay"},
    {"delay_past_a_day_is_a_usage_error", {"--page", "-", "--delay", "86401"}, 2, "--delay"},
    {"delay_without_value_is_a_usage_error", {"--page", "-", "--delay"}, 2, "Missing value"},
    {"unknown_option_is_a_usage_error", {"--nmae", "a"}, 2, "Unknown option"},
    {"stray_argument_is_a_usage_error", {"--uid", "1", "extra"}, 2, "Unexpected argument"},
    {"text_without_windows_1251_form_fails", {"--name", "\xF0\x9F\x98\x80"}, 1, "", "cannot read"},
    {"version_is_the_project_version", {"--version"}, 0, "", "skorvik-cli " SKORVIK_VERSION "\n"},
    {"help_tells_of_the_formula_guard", {"--help"}, 0, "", "leading apostrophe"},
    {"help_tells_the_exit_statuses", {"--help"}, 0, "", "130 interrupted"},
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class CliExitTest : public testing::TestWithParam<ExitCase> {};

TEST_P(CliExitTest, ExitsWithItsStatus) {
    const ExitCase& c = GetParam();
    const CliRun run = RunCli(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.contains(c.errContains)) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(c.outContains)) << run.out.toStdString();
    // A usage error prints no record, and a record never goes to standard error.
    if (c.exitCode == 2) {
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    } else {
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, CliExitTest, testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
