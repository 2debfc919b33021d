// A player recorded by the name a user typed is found again by it in the history, in any case of
// its letters, as the sample site, like a real one, found the page whatever the case.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "history/look_fixture.h"
#include "platform/sqlite/sqlite_history_store.h"
#include "run_cli.h"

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

QByteArray UidField(const char* uid) { return QByteArray("\"uid\":\"") + uid + '"'; }

TEST(CliHistoryNamesTest, ARosterRecordedAsTypedIsFoundInAnyCaseAndReported) {
    QTemporaryDir folder;
    const QString db = folder.filePath("h.sqlite3");
    const QString roster = folder.filePath("clan.txt");
    {
        QFile file(roster);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const Typed& typed : kTyped) file.write(QByteArray(typed.recorded) + '\n');
    }
    const CliRun recorded =
        RunCli({"--record", "--quiet", "--json", "--db", db, "--names-from", roster});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out.constData();
    for (const Typed& typed : kTyped) EXPECT_TRUE(recorded.out.contains(UidField(typed.uid)));

    for (const Typed& typed : kTyped) {
        for (const char* asked : {typed.recorded, typed.found}) {
            const CliRun history = RunCli({"--history", "--db", db, "--json", "--name", asked});
            EXPECT_EQ(history.exitCode, 0) << asked << ": " << history.err.constData();
            EXPECT_EQ(history.out.count('\n'), 1) << asked << ": " << history.out.constData();
            EXPECT_TRUE(history.out.contains(UidField(typed.uid))) << asked;
        }
    }
    // A part of a name is no name.
    EXPECT_EQ(RunCli({"--history", "--db", db, "--quiet", "--name", "Вася"}).exitCode, 3);

    // The report of the same roster, as the daily look and the monthly report run it.
    const CliRun report = RunCli({"--report", "-", "--db", db, "--names-from", roster});
    EXPECT_EQ(report.exitCode, 0) << report.err.constData();
    for (const Typed& typed : kTyped)
        EXPECT_TRUE(report.out.contains(QByteArray("data-player=\"") + typed.uid + '"'))
            << typed.uid;
    EXPECT_FALSE(report.out.contains("no looks")) << report.out.constData();
}

TEST(CliHistoryNamesTest, PlayersWhoseNamesDifferOnlyInCaseAreEachShownUnderTheirUid) {
    QTemporaryDir folder;
    const QString db = folder.filePath("h.sqlite3");
    {
        SqliteHistoryStore store(db.toStdString(), SqliteHistoryStore::Mode::Record);
        store.Record(LookAt(CivilUtc(2026, 12, 1, 9, 0, 0), "111", {{ProfileField::Name, "Лис"}}));
        store.Record(LookAt(CivilUtc(2026, 12, 2, 9, 0, 0), "222", {{ProfileField::Name, "ЛИС"}}));
    }
    const CliRun history = RunCli({"--history", "--db", db, "--json", "--name", "лис"});
    EXPECT_EQ(history.exitCode, 0) << history.err.constData();
    const QList<QByteArray> lines = history.out.split('\n');
    ASSERT_EQ(lines.size(), 3) << history.out.constData();
    EXPECT_TRUE(lines[0].contains(UidField("111")));
    EXPECT_TRUE(lines[1].contains(UidField("222")));

    const CliRun report = RunCli({"--report", "-", "--db", db, "--name", "лис"});
    EXPECT_TRUE(report.out.contains("data-player=\"111\"") &&
                report.out.contains("data-player=\"222\""))
        << report.out.constData();
    // Neither has a look in the period: the rows still say which is which.
    const CliRun empty =
        RunCli({"--report", "-", "--db", db, "--name", "лис", "--since", "2027-01-01"});
    EXPECT_EQ(empty.exitCode, 0) << empty.err.constData();
    EXPECT_TRUE(empty.out.contains("name лис (UID 111)") &&
                empty.out.contains("name лис (UID 222)"))
        << empty.out.constData();
}

}  // namespace
