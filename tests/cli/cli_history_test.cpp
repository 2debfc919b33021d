// skorvik-cli's history as a whole process against the sample ladder site: the default place
// of the database, a foreign file left alone, the looks of two runs read back, and the report.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "run_cli.h"

namespace {

// A file that cannot be opened reads back as empty, so a missing report fails the checks on its
// contents instead of stopping the test.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The environment variable set for one test, and put back after it.
class SetEnvironment {
public:
    // The old value is copied before setenv, because the pointer getenv returns may not stay valid
    // once the variable is changed; old_ stays null when the variable was unset.
    SetEnvironment(const char* name, const QString& value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        setenv(name, value.toUtf8().constData(), 1);
    }
    // A variable that was unset before is removed again, so a later test does not inherit this
    // one's HOME or XDG_DATA_HOME.
    ~SetEnvironment() {
        if (old_.isNull())
            unsetenv(name_);
        else
            setenv(name_, old_.constData(), 1);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every use here passes a
    // string literal.
    const char* name_;
    QByteArray old_;
};

TEST(CliHistoryTest, DatabaseIsInTheDataFolderByDefault) {
    struct Case {
        const char* name;
        const char* xdgDataHome;  // relative to the test's folder; null: unset
        const char* expected;
    };
    // In the second case XDG_DATA_HOME holds the relative path "relative", and the database is
    // expected under HOME/.local/share instead.
    const Case cases[] = {
        {"xdg_data_home", "data", "data/skorvik/history.sqlite3"},
        {"relative_xdg_data_home_is_ignored", nullptr, "home/.local/share/skorvik/history.sqlite3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // HOME points into the temporary folder, so the default database is created there and not
        // in the real home.
        const SetEnvironment home("HOME", folder.filePath("home"));
        const SetEnvironment data("XDG_DATA_HOME",
                                  c.xdgDataHome ? folder.filePath(c.xdgDataHome) : "relative");
        const CliRun run = RunCli({"--record", "--uid", "40961", "--quiet"});
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_TRUE(QFile::exists(folder.filePath(c.expected)));
        const CliRun read = RunCli({"--history", "--uid", "40961", "--json"});
        // Exactly one JSON line shows that the read found the database that the record run made in
        // the same default place.
        EXPECT_EQ(read.out.count('\n'), 1) << read.out.constData();
    }
}

TEST(CliHistoryTest, FileOfAnotherProgramIsLeftByteForByte) {
    QTemporaryDir folder;
    const QString path = folder.filePath("other.sqlite3");
    // An SQLite header and then no more than a database of someone else's would hold.
    QByteArray bytes("SQLite format 3");
    // The NUL ends the 16-byte SQLite header, and the padding brings the file to 16 + 4080 = 4096
    // bytes.
    bytes.append('\0');
    bytes.append(QByteArray(4080, 'x'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    for (const QStringList& arguments :
         {QStringList{"--record", "--db", path, "--uid", "40961"},
          QStringList{"--history", "--db", path, "--uid", "40961"},
          QStringList{"--report", folder.filePath("r.html"), "--db", path, "--uid", "40961"}}) {
        const CliRun run = RunCli(arguments);
        // Record, history and report must each refuse the file with status 2 and name its path on
        // standard error.
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(path.toUtf8())) << run.err.constData();
        EXPECT_EQ(FileBytes(path), bytes);
    }
    // Only the foreign file is left in the folder, so no journal, log or report was created beside
    // it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"other.sqlite3"});
}

TEST(CliHistoryTest, TwoRunsAreReadBackAndReported) {
    QTemporaryDir folder;
    const QString db = folder.filePath("h.sqlite3");
    const QStringList batch = {"--record", "--db", db, "--uid", "40961", "--name", "Вася Пупкин"};
    EXPECT_TRUE(RunCli(batch).out.contains("first look"));
    const CliRun again = RunCli(batch);
    // The second run finds nothing new and prints "no change" twice.
    EXPECT_EQ(again.out.count("no change"), 2) << again.out.constData();

    const CliRun history = RunCli({"--history", "--db", db, "--uid", "20517", "--json"});
    EXPECT_EQ(history.exitCode, 0);
    EXPECT_EQ(history.out.count('\n'), 2) << history.out.constData();
    EXPECT_TRUE(history.out.startsWith("{\"at\":")) << history.out.constData();

    const QString report = folder.filePath("report.html");
    const CliRun written =
        RunCli({"--report", report, "--db", db, "--uid", "40961", "--name", "Вася Пупкин"});
    EXPECT_EQ(written.exitCode, 0) << written.err.constData();
    const QByteArray page = FileBytes(report);
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>")) << page.left(80).constData();
    EXPECT_TRUE(page.contains("Snow Leopard"));
    EXPECT_TRUE(page.contains("Вася Пупкин"));
    // With "-" the report goes to standard output, and it must be as long as the copy written to
    // the file.
    EXPECT_EQ(
        RunCli({"--report", "-", "--db", db, "--uid", "40961", "--name", "Вася Пупкин"}).out.size(),
        page.size());
}

}  // namespace
