// skorvik-cli's history as a whole process against the sample ladder site: the default place
// of the database, a foreign file left alone, the looks of two runs read back, and the report.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/file_bytes.h"
#include "support/run_cli.h"
#include "support/temporary_folder.h"

namespace {

// The environment variable set for one test, and put back after it.
class SetEnvironment {
public:
    SetEnvironment(const char* name, const std::string& value) : name_(name) {
        // The earlier value is copied before setenv replaces it, with overwrite 1, so the
        // destructor can restore it even when it was the empty string.
        if (const char* old = getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~SetEnvironment() {
        // An empty old_ means the variable was unset before the test, so it is unset again rather
        // than set to an empty value.
        if (!old_)
            unsetenv(name_);
        else
            setenv(name_, old_->c_str(), 1);
    }

private:
    // Only the pointer is kept, so the name passed in must outlive the object; every use here
    // passes a string literal.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(CliHistoryTest, DatabaseIsInTheDataFolderByDefault) {
    struct Case {
        const char* name;
        const char* xdgDataHome;  // relative to the test's folder; null: unset
        const char* expected;
    };
    // In the second case XDG_DATA_HOME holds the non-absolute "relative", and the database is
    // expected under HOME/.local/share instead.
    const Case cases[] = {
        {"xdg_data_home", "data", "data/skorvik/history.sqlite3"},
        {"relative_xdg_data_home_is_ignored", nullptr, "home/.local/share/skorvik/history.sqlite3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        const SetEnvironment home("HOME", folder.FilePath("home"));
        const SetEnvironment data("XDG_DATA_HOME",
                                  c.xdgDataHome ? folder.FilePath(c.xdgDataHome) : "relative");
        // With no --db, this run must create the database in the default place that the case
        // expects.
        const CliRun run = RunCli({"--record", "--uid", "40961", "--quiet"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(std::filesystem::exists(folder.FilePath(c.expected)));
        const CliRun read = RunCli({"--history", "--uid", "40961", "--json"});
        // The read-back also names no --db, so its one JSON line shows that it found the record
        // just written in the same default place.
        EXPECT_EQ(Occurrences(read.out, "\n"), 1) << read.out;
    }
}

TEST(CliHistoryTest, FileOfAnotherProgramIsLeftByteForByte) {
    const TemporaryFolder folder;
    const std::string path = folder.FilePath("other.sqlite3");
    // An SQLite header and then no more than a database of someone else's would hold.
    std::string bytes("SQLite format 3");
    // The NUL is appended separately because constructing from the literal stops before its
    // terminator, making a 16-byte header.
    bytes += '\0';
    bytes += std::string(4080, 'x');
    ASSERT_TRUE(WriteFile(path, bytes));
    for (const Arguments& arguments :
         {Arguments{"--record", "--db", path, "--uid", "40961"},
          Arguments{"--history", "--db", path, "--uid", "40961"},
          Arguments{"--report", folder.FilePath("r.html"), "--db", path, "--uid", "40961"}}) {
        const CliRun run = RunCli(arguments);
        // Each of the three modes must exit with 2, print nothing on standard output, name the
        // path on standard error, and leave the file's bytes as they were.
        EXPECT_EQ(run.exitCode, 2) << Joined(arguments);
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
        EXPECT_EQ(FileBytes(path), bytes);
    }
    std::vector<std::string> files;
    // Listing the folder afterwards shows that no report and no file beside the database were
    // created.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"other.sqlite3"});
}

TEST(CliHistoryTest, TwoRunsAreReadBackAndReported) {
    const TemporaryFolder folder;
    const std::string db = folder.FilePath("h.sqlite3");
    const Arguments batch = {"--record", "--db", db, "--uid", "40961", "--name", "Вася Пупкин"};
    EXPECT_NE(RunCli(batch).out.find("first look"), std::string::npos);
    const CliRun again = RunCli(batch);
    // The batch holds two queries, a uid and a name, so a second identical run reports "no change"
    // once for each.
    EXPECT_EQ(Occurrences(again.out, "no change"), 2) << again.out;

    // Both recorded runs are read back as two JSON lines, queried by uid 20517 rather than the
    // batch's 40961.
    const CliRun history = RunCli({"--history", "--db", db, "--uid", "20517", "--json"});
    EXPECT_EQ(history.exitCode, 0);
    EXPECT_EQ(Occurrences(history.out, "\n"), 2) << history.out;
    EXPECT_TRUE(history.out.starts_with("{\"at\":")) << history.out;

    const std::string report = folder.FilePath("report.html");
    const CliRun written =
        RunCli({"--report", report, "--db", db, "--uid", "40961", "--name", "Вася Пупкин"});
    EXPECT_EQ(written.exitCode, 0) << written.err;
    const std::string page = FileBytes(report);
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>")) << page.substr(0, 80);
    EXPECT_NE(page.find("Snow Leopard"), std::string::npos);
    EXPECT_NE(page.find("Вася Пупкин"), std::string::npos);
    // Writing the report to "-" sends the same page to standard output, so its size matches the
    // file's.
    EXPECT_EQ(
        RunCli({"--report", "-", "--db", db, "--uid", "40961", "--name", "Вася Пупкин"}).out.size(),
        page.size());
}

}  // namespace
