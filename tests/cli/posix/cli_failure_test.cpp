// Failed queries are told on standard error as well as in their records, one line each, so that
// they reach the person while the records go to a file or a pipe. The program is the test twin,
// whose site is the test's own server; that sends each query on to a server of its failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "support/csv.h"
#include "support/json.h"
#include "support/run_cli.h"
#include "support/scripted_server.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// A site that answers its nth connection with a redirect to the nth of `ports`.
std::vector<Script> RedirectsTo(const std::vector<std::uint16_t>& ports) {
    std::vector<Script> scripts;
    for (const std::uint16_t port : ports) {
        scripts.push_back(OneAnswer("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" +
                                    std::to_string(port) + "/index.php\r\n\r\n"));
    }
    return scripts;
}

// The twin on a site whose nth connection goes on to the nth of `ports`.
std::unique_ptr<ChildProcess> StartRouted(const Arguments& arguments, const ScriptedServer& site) {
    auto cli = std::make_unique<ChildProcess>(
        arguments,
        ChildSetup().Program(TestHostCliPath()).Environment(TestLadderHost(site.port())));
    cli->CloseInput();
    return cli;
}

Arguments Plus(Arguments arguments, const Arguments& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Every kind of failure a query meets, with a player between them, which is told nowhere.
struct FailureBatch {
    ScriptedServer reset{{{step::readRequest(), step::reset()}}};
    ScriptedServer silent{{{step::holdOpen()}}};
    ScriptedServer endless;
    ScriptedServer site;
    std::unique_ptr<ChildProcess> cli;

    FailureBatch(const Arguments& format, const std::string& pastTheCap)
        : endless({OneAnswer("HTTP/1.0 200 OK\r\n\r\n" + pastTheCap)}),
          site(RedirectsTo({closedLoopbackPort(), reset.port(), silent.port(), endless.port()})) {
        cli = StartRouted(Plus({"--uid", "1", "--uid", "2", "--page", SamplePagePath("vasya.html"),
                                "--uid", "3", "--uid", "4", "--name", "Foo\xF0\x9F\x98\x80"},
                               format),
                          site);
    }
};

const std::vector<std::string> kQueries = {"uid 1", "uid 2", "uid 3", "uid 4",
                                           "name Foo\xF0\x9F\x98\x80"};
// What each failure's message says, whatever its words.
const std::vector<std::string> kSays = {"Connection Failed", "reset", "Timed out", "64 MiB",
                                        "cannot read"};

bool HasFormat(const Arguments& format, const char* option) {
    return std::find(format.begin(), format.end(), option) != format.end();
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The failures' messages as the records on standard output carry them, in order.
std::vector<std::string> RecordedErrors(const Arguments& format, const std::string& out) {
    std::vector<std::string> errors;
    if (HasFormat(format, "--json")) {
        for (const Json& record : JsonLines(out)) {
            if (record["error"].IsString()) errors.push_back(record["error"].String());
        }
    } else if (HasFormat(format, "--csv")) {
        const auto rows = ParseCsv(out);
        EXPECT_TRUE(rows) << out;
        for (size_t i = 1; rows && i < rows->size(); ++i) {
            const std::vector<std::string>& row = (*rows)[i];
            if (row.size() > 14 && !row[14].empty()) errors.push_back(row[14]);
        }
    } else {
        for (size_t start = 0; start < out.size();) {
            const size_t end = std::min(out.find("\n\n", start), out.size());
            const std::string block = out.substr(start, end - start);
            const size_t lineEnd = block.find('\n');
            if (lineEnd == std::string::npos || lineEnd == block.size() - 1)
                errors.push_back(block.substr(0, lineEnd));
            start = end + 2;
        }
    }
    return errors;
}

// One batch in each format, told and quiet, side by side: each waits out the time limit once.
TEST(CliFailureTest, EachFailedQueryIsOneLineOnStandardErrorUnlessQuiet) {
    const std::string pastTheCap(64 * kMiB + 1, 'x');
    const std::vector<Arguments> formats = {{}, {"--json"}, {"--csv"}};
    std::vector<std::unique_ptr<FailureBatch>> told;
    std::vector<std::unique_ptr<FailureBatch>> quiet;
    for (const Arguments& format : formats) {
        told.push_back(std::make_unique<FailureBatch>(format, pastTheCap));
        quiet.push_back(std::make_unique<FailureBatch>(Plus(format, {"--quiet"}), pastTheCap));
    }
    for (size_t f = 0; f < formats.size(); ++f) {
        SCOPED_TRACE(Joined(formats[f]));
        ChildProcess& cli = *told[f]->cli;
        ChildProcess& silent = *quiet[f]->cli;
        ASSERT_TRUE(cli.WaitFor(std::chrono::seconds(90)));
        ASSERT_TRUE(silent.WaitFor(std::chrono::seconds(90)));
        const std::string out = cli.Out();
        const std::string err = cli.Err();
        EXPECT_EQ(cli.ExitCode(), 1);
        EXPECT_EQ(silent.ExitCode(), 1);
        // The records stay as they are, told or not.
        EXPECT_EQ(silent.Out(), out);
        EXPECT_EQ(silent.Err(), "");

        const std::vector<std::string> errors = RecordedErrors(formats[f], out);
        ASSERT_EQ(errors.size(), kQueries.size()) << out;
        std::string expected;
        for (size_t i = 0; i < kQueries.size(); ++i) {
            EXPECT_NE(Lower(errors[i]).find(Lower(kSays[i])), std::string::npos) << errors[i];
            expected += "skorvik-cli: " + kQueries[i] + ": " + errors[i] + '\n';
        }
        EXPECT_EQ(err, expected);
    }
}

}  // namespace
