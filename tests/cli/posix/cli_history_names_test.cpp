// A player recorded by the name a user typed is found again by it in the history, in any case of
// its letters, as the sample site, like a real one, found the page whatever the case.
#include <gtest/gtest.h>

#include <string>

#include "platform/sqlite/sqlite_history_store.h"
#include "support/look_fixture.h"
#include "support/run_cli.h"
#include "support/system_files.h"
#include "support/temporary_folder.h"

namespace {

struct Typed {
    const char* recorded;  // as the roster says it
    const char* found;     // as the user asks for it afterwards
    const char* uid;
};

// Latin and Cyrillic, each recorded in a case that is not the page's and found in another.
const Typed kTyped[] = {
    {"glimmerfang", "GLIMMERFANG", "10234"},
    {"вася пупкин", "ВАСЯ пупкин", "20517"},
    {"ЛИС, РЫЖИЙ", "лис, рыжий", "61440"},
};

std::string UidField(const char* uid) { return std::string("\"uid\":\"") + uid + '"'; }

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

TEST(CliHistoryNamesTest, ARosterRecordedAsTypedIsFoundInAnyCaseAndReported) {
    const TemporaryFolder folder;
    const std::string db = folder.FilePath("h.sqlite3");
    const std::string roster = folder.FilePath("clan.txt");
    std::string names;
    for (const Typed& typed : kTyped) names += std::string(typed.recorded) + '\n';
    ASSERT_TRUE(WriteFile(roster, names));
    const CliRun recorded =
        RunCli({"--record", "--quiet", "--json", "--db", db, "--names-from", roster});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
    for (const Typed& typed : kTyped) EXPECT_TRUE(Contains(recorded.out, UidField(typed.uid)));

    for (const Typed& typed : kTyped) {
        for (const char* asked : {typed.recorded, typed.found}) {
            const CliRun history = RunCli({"--history", "--db", db, "--json", "--name", asked});
            EXPECT_EQ(history.exitCode, 0) << asked << ": " << history.err;
            EXPECT_EQ(Occurrences(history.out, "\n"), 1) << asked << ": " << history.out;
            EXPECT_TRUE(Contains(history.out, UidField(typed.uid))) << asked;
        }
    }
    // A part of a name is no name.
    EXPECT_EQ(RunCli({"--history", "--db", db, "--quiet", "--name", "Вася"}).exitCode, 3);

    // The report of the same roster, as the daily look and the monthly report run it.
    const CliRun report = RunCli({"--report", "-", "--db", db, "--names-from", roster});
    EXPECT_EQ(report.exitCode, 0) << report.err;
    for (const Typed& typed : kTyped)
        EXPECT_TRUE(Contains(report.out, std::string("data-player=\"") + typed.uid + '"'))
            << typed.uid;
    EXPECT_FALSE(Contains(report.out, "no looks")) << report.out;
}

TEST(CliHistoryNamesTest, PlayersWhoseNamesDifferOnlyInCaseAreEachShownUnderTheirUid) {
    const TemporaryFolder folder;
    const std::string db = folder.FilePath("h.sqlite3");
    {
        SqliteHistoryStore store(SystemFiles(), db, SqliteHistoryStore::Mode::Record);
        store.Record(LookAt(CivilUtc(2026, 12, 1, 9, 0, 0), "111", {{ProfileField::Name, "Лис"}}));
        store.Record(LookAt(CivilUtc(2026, 12, 2, 9, 0, 0), "222", {{ProfileField::Name, "ЛИС"}}));
    }
    const CliRun history = RunCli({"--history", "--db", db, "--json", "--name", "лис"});
    EXPECT_EQ(history.exitCode, 0) << history.err;
    ASSERT_EQ(Occurrences(history.out, "\n"), 2) << history.out;
    const size_t lineEnd = history.out.find('\n');
    EXPECT_TRUE(Contains(history.out.substr(0, lineEnd), UidField("111")));
    EXPECT_TRUE(Contains(history.out.substr(lineEnd), UidField("222")));

    const CliRun report = RunCli({"--report", "-", "--db", db, "--name", "лис"});
    EXPECT_TRUE(Contains(report.out, "data-player=\"111\"") &&
                Contains(report.out, "data-player=\"222\""))
        << report.out;
    // Neither has a look in the period: the rows still say which is which.
    const CliRun empty =
        RunCli({"--report", "-", "--db", db, "--name", "лис", "--since", "2027-01-01"});
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_TRUE(Contains(empty.out, "name лис (UID 111)") &&
                Contains(empty.out, "name лис (UID 222)"))
        << empty.out;
}

}  // namespace
