// skorvik-cli --record against the sample ladder site when the history is not the program's
// alone: a file it may not write, a disk that fills, a second recording run at the same time,
// and a run killed in the middle of its batch; and a report the system will not take. POSIX
// only.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "history/sqlite_read.h"
#include "run_cli.h"

namespace {

// A batch of a thousand queries on loopback takes about a second; a hung program fails its
// test after this.
constexpr int kWaitMs = 60'000;

// skorvik-cli with `arguments`; `inChild` runs in the child just before the program does.
// `program`: a copy of skorvik-cli to run instead of the build's.
std::unique_ptr<QProcess> StartCli(const QStringList& arguments,
                                   const std::function<void()>& inChild = {},
                                   const QString& program = CliPath()) {
    auto cli = std::make_unique<QProcess>();
    if (inChild) cli->setChildProcessModifier(inChild);
    cli->start(program, arguments);
    EXPECT_TRUE(cli->waitForStarted(kWaitMs)) << arguments.join(' ').toStdString();
    cli->closeWriteChannel();
    return cli;
}

CliRun Finished(QProcess& cli) {
    if (!cli.waitForFinished(kWaitMs)) {
        ADD_FAILURE() << "skorvik-cli did not end within " << kWaitMs / 1000 << " s";
        cli.kill();
        cli.waitForFinished(kWaitMs);
    }
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            cli.readAllStandardOutput(), cli.readAllStandardError()};
}

// The JSON Lines records of a run that were stored in the history: a record that was not
// carries null in first_look.
qsizetype StoredRecords(const QByteArray& out) {
    return out.count("\"first_look\":true") + out.count("\"first_look\":false");
}

// A file of `count` lines of `line`, for --uids-from or --names-from.
QString QueriesFile(const QTemporaryDir& folder, const QString& name, const QByteArray& line,
                    int count) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < count; ++i) file.write(line + '\n');
    return path;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// skorvik-cli and the modules it loads from beside itself, copied into a folder that every user
// may enter and read, for a run as another user: the build tree may sit in a folder that only its
// owner may enter (a clone in a folder of mktemp -d, say), where that user cannot reach the
// program.
class ProgramForEveryone {
public:
    ProgramForEveryone() {
        const QFileInfo built(CliPath());
        const QStringList files =
            QDir(built.absolutePath()).entryList({built.fileName(), "*.so"}, QDir::Files);
        for (const QString& file : files) {
            const QString copy = folder_.filePath(file);
            EXPECT_TRUE(QFile::copy(built.absoluteDir().filePath(file), copy)) << Utf8(file);
            EXPECT_EQ(chmod(QFile::encodeName(copy).constData(), 0755), 0);
        }
        EXPECT_EQ(chmod(QFile::encodeName(folder_.path()).constData(), 0755), 0);
    }
    QString Path() const { return folder_.filePath(QFileInfo(CliPath()).fileName()); }

private:
    static std::string Utf8(const QString& text) { return text.toStdString(); }
    QTemporaryDir folder_;
};

// Runs in the child: a user that is not root, for whom permissions hold (the tests run as root,
// who writes through them). Give it a ProgramForEveryone to run.
void BecomeNobody() {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(102);
}

// Runs in the child: files may grow to 96 KiB, and a write past that fails with EFBIG, as one on
// a full disk does, rather than killing the program.
void LimitFileSize() {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{96 * 1024, 96 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(102);
}

std::string Utf8(const QString& text) { return text.toStdString(); }

TEST(CliHistoryProcessTest, HistoryThatCannotBeWrittenIsToldOnceAndTheRecordsStillPrinted) {
    struct Case {
        const char* name;
        bool existing;      // a history recorded once before, then made read-only
        mode_t folderMode;  // of the folder the history is in
        void (*inChild)();
        bool quiet;
    };
    const Case cases[] = {
        {"read_only_file", true, 0777, BecomeNobody, true},
        {"no_file_in_a_folder_it_may_not_write", false, 0755, BecomeNobody, false},
        {"disk_fills_in_the_middle", false, 0777, LimitFileSize, true},
    };
    constexpr int kQueries = 200;
    const ProgramForEveryone program;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString db = folder.filePath("history.sqlite3");
        const QString uids = QueriesFile(folder, "uids.txt", "40961", kQueries);
        std::int64_t before = 0;
        if (c.existing) {
            ASSERT_EQ(RunCli({"--record", "--quiet", "--db", db, "--uid", "40961"}).exitCode, 0);
            ASSERT_EQ(chmod(QFile::encodeName(db).constData(), 0444), 0);
            before = 1;
        }
        ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), c.folderMode), 0);
        const QByteArray bytes = FileBytes(db);

        QStringList arguments = {"--record", "--json", "--db", db, "--uids-from", uids};
        if (c.quiet) arguments += "--quiet";
        const CliRun run = Finished(*StartCli(arguments, c.inChild, program.Path()));

        EXPECT_EQ(run.exitCode, 1) << run.err.constData();
        EXPECT_EQ(run.out.count('\n'), kQueries);
        EXPECT_EQ(run.out.count("\"name\":\"Snow Leopard\""), kQueries);
        // One line, naming the file, however many records went without the history.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
        EXPECT_TRUE(run.err.contains(QFile::encodeName(db))) << run.err.constData();
        const qsizetype stored = StoredRecords(run.out);
        if (c.inChild == LimitFileSize) {
            // The looks before the disk filled are kept, and each says so in its record.
            EXPECT_GT(stored, 0);
            EXPECT_LT(stored, kQueries);
            EXPECT_EQ(IntegrityCheck(Utf8(db)), "ok");
        } else {
            EXPECT_EQ(stored, 0);
            EXPECT_EQ(FileBytes(db), bytes);
        }
        if (QFile::exists(db)) {
            EXPECT_EQ(Count(Utf8(db), "SELECT count(*) FROM look"), before + stored);
        }
    }
}

TEST(CliHistoryProcessTest, TwoRecordingRunsAtOnceLoseNothing) {
    QTemporaryDir folder;
    const QString db = folder.filePath("history.sqlite3");
    constexpr int kLooks = 1000;
    // Both record the same player, so that each reads the looks the other writes.
    const QString uids = QueriesFile(folder, "uids.txt", "10234", kLooks);
    const QString names = QueriesFile(folder, "names.txt", "Glimmerfang", kLooks);
    auto byUid = StartCli({"--record", "--quiet", "--json", "--db", db, "--uids-from", uids});
    auto byName = StartCli({"--record", "--quiet", "--json", "--db", db, "--names-from", names});
    for (QProcess* cli : {byUid.get(), byName.get()}) {
        const CliRun run = Finished(*cli);
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(StoredRecords(run.out), kLooks) << run.err.constData();
    }
    EXPECT_EQ(IntegrityCheck(Utf8(db)), "ok");
    const CliRun history = RunCli({"--history", "--json", "--db", db, "--uid", "10234"});
    EXPECT_EQ(history.out.count("\"query\":{\"uid\":\"10234\"}"), kLooks);
    EXPECT_EQ(history.out.count("\"query\":{\"name\":\"Glimmerfang\"}"), kLooks);
    EXPECT_EQ(history.out.count('\n'), 2 * kLooks);
}

TEST(CliHistoryProcessTest, RunKilledInTheMiddleOfABatchKeepsWhatItCommitted) {
    QTemporaryDir folder;
    const QString db = folder.filePath("history.sqlite3");
    const QString uids = QueriesFile(folder, "uids.txt", "20517", 100'000);
    auto cli = StartCli({"--record", "--json", "--db", db, "--uids-from", uids});
    QByteArray out;
    while (StoredRecords(out) < 300 && cli->waitForReadyRead(kWaitMs)) out += cli->readAll();
    ASSERT_GE(StoredRecords(out), 300) << cli->readAllStandardError().constData();
    kill(static_cast<pid_t>(cli->processId()), SIGKILL);
    ASSERT_TRUE(cli->waitForFinished(kWaitMs));
    EXPECT_EQ(cli->exitStatus(), QProcess::CrashExit);
    // Each record is written once its look is committed: what it printed before it died, and
    // at most the one look whose record it had not yet written.
    out += cli->readAllStandardOutput();
    const std::int64_t printed = StoredRecords(out);

    EXPECT_EQ(IntegrityCheck(Utf8(db)), "ok");
    const std::int64_t stored = Count(Utf8(db), "SELECT count(*) FROM look");
    EXPECT_GE(stored, printed);
    EXPECT_LE(stored, printed + 1);

    const CliRun next = RunCli({"--record", "--json", "--db", db, "--uid", "20517"});
    EXPECT_EQ(next.exitCode, 0) << next.err.constData();
    EXPECT_TRUE(next.out.contains("\"first_look\":false")) << next.out.constData();
    EXPECT_EQ(Count(Utf8(db), "SELECT count(*) FROM look"), stored + 1);
}

TEST(CliHistoryProcessTest, ReportThatCannotBeWrittenSaysWhy) {
    QTemporaryDir folder;
    const QString db = folder.filePath("history.sqlite3");
    ASSERT_EQ(RunCli({"--record", "--quiet", "--db", db, "--uid", "40961"}).exitCode, 0);
    struct Case {
        const char* file;
        const char* says;
    };
    const Case cases[] = {
        {"/dev/full", "Cannot write /dev/full: No space left on device."},  // the page's write
        {"/", "Cannot write /: Is a directory."},                           // the open
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli({"--report", c.file, "--db", db, "--uid", "40961"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, QByteArray("skorvik-cli: report: ") + c.says + '\n');
    }
}

}  // namespace
