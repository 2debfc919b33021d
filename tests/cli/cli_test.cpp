#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "run_cli.h"

namespace {

TEST(CliTest, PrintsTheWindowsCaptionsForASavedPage) {
    const CliRun run = RunCli({"--page", SamplePagePath("vasya.html")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out),
              QStringLiteral("Вася Пупкин\nUID: 20517\nУровень: 14\nEXP: 35120\nПозиция: 187\n"
                             "Страна: RU\nПобед: 96\nПоражений: 131\nПроцент побед: 42.3%\n"));
}

TEST(CliTest, JsonFromStandardInputCarriesTheServerError) {
    const CliRun run = RunCli({"--page", "-", "--json"}, SamplePage("snowleopard.html"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(json.value("server_error").toString(),
              QStringLiteral("PHP has encountered an Access Violation at 0x0040B2C1"));
    EXPECT_EQ(json.value("name").toString(), QStringLiteral("Snow Leopard"));
    EXPECT_EQ(json.value("win_percentage").toString(), QStringLiteral("68.7%"));
    EXPECT_EQ(json.keys().size(), 10);
}

TEST(CliTest, PageWithoutServerErrorHasNullAndNoCountryIsEmpty) {
    const CliRun run = RunCli({"--page", SamplePagePath("ghost42.html"), "--json"});
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    EXPECT_TRUE(json.value("server_error").isNull());
    EXPECT_EQ(json.value("country").toString(), QString());
    EXPECT_EQ(json.value("uid").toString(), QStringLiteral("31008"));
}

struct ExitCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* errContains;
};

const ExitCase kExitCases[] = {
    {"no_query_is_a_usage_error", {}, 2, "No query"},
    {"unknown_option_is_a_usage_error", {"--nmae", "a"}, 2, "Unknown option"},
    {"stray_argument_is_a_usage_error", {"--uid", "1", "extra"}, 2, "Unexpected argument"},
    {"unreadable_page_fails", {"--page", "/nonexistent/page.html"}, 1, "Cannot read"},
    {"text_without_windows_1251_form_fails", {"--name", "\xF0\x9F\x98\x80"}, 1, "cannot read"},
    {"version_is_the_project_version", {"--version"}, 0, ""},
};

class CliExitTest : public testing::TestWithParam<ExitCase> {};

TEST_P(CliExitTest, ExitsWithItsStatus) {
    const ExitCase& c = GetParam();
    const CliRun run = RunCli(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.contains(c.errContains)) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Arguments, CliExitTest, testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliTest, VersionIsPrinted) { EXPECT_TRUE(RunCli({"--version"}).out.contains("0.1.0.0")); }

}  // namespace
