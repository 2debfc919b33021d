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

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "support/run_cli.h"
#include "support/sqlite_read.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// skorvik-cli with `arguments`; `inChild` runs in the child just before the program does.
// `program`: a copy of skorvik-cli to run instead of the build's.
std::unique_ptr<ChildProcess> StartCli(const Arguments& arguments,
                                       const std::function<void()>& inChild = {},
                                       const std::string& program = CliPath()) {
    auto cli =
        std::make_unique<ChildProcess>(arguments, ChildSetup().Program(program).InChild(inChild));
    cli->CloseInput();
    return cli;
}

// A batch of a thousand queries on loopback takes about a second; a hung program stands still.
CliRun Finished(ChildProcess& cli) { return cli.Finish("skorvik-cli"); }

// The JSON Lines records of a run that were stored in the history: a record that was not
// carries null in first_look.
long StoredRecords(const std::string& out) {
    return Occurrences(out, "\"first_look\":true") + Occurrences(out, "\"first_look\":false");
}

// A file of `count` lines of `line`, for --uids-from or --names-from.
std::string QueriesFile(const TemporaryFolder& folder, const std::string& name,
                        const std::string& line, int count) {
    const std::string path = folder.FilePath(name);
    std::string lines;
    for (int i = 0; i < count; ++i) lines += line + '\n';
    EXPECT_TRUE(WriteFile(path, lines));
    return path;
}

std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// skorvik-cli and the modules it loads from beside itself, copied into a folder that every user
// may enter and read, for a run as another user: the build tree may sit in a folder that only its
// owner may enter (a clone in a folder of mktemp -d, say), where that user cannot reach the
// program.
class ProgramForEveryone {
public:
    ProgramForEveryone() {
        const fs::path built(CliPath());
        for (const fs::directory_entry& entry : fs::directory_iterator(built.parent_path())) {
            const fs::path file = entry.path().filename();
            if (!entry.is_regular_file() || (file != built.filename() && file.extension() != ".so"))
                continue;
            const std::string copy = folder_.FilePath(file.string());
            EXPECT_TRUE(fs::copy_file(entry.path(), copy)) << file;
            EXPECT_EQ(chmod(copy.c_str(), 0755), 0);
        }
        EXPECT_EQ(chmod(folder_.Path().c_str(), 0755), 0);
    }
    std::string Path() const { return folder_.FilePath(fs::path(CliPath()).filename().string()); }

private:
    TemporaryFolder folder_;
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
        const TemporaryFolder folder;
        const std::string db = folder.FilePath("history.sqlite3");
        const std::string uids = QueriesFile(folder, "uids.txt", "40961", kQueries);
        std::int64_t before = 0;
        if (c.existing) {
            ASSERT_EQ(RunCli({"--record", "--quiet", "--db", db, "--uid", "40961"}).exitCode, 0);
            ASSERT_EQ(chmod(db.c_str(), 0444), 0);
            before = 1;
        }
        ASSERT_EQ(chmod(folder.Path().c_str(), c.folderMode), 0);
        const std::string bytes = FileBytes(db);

        Arguments arguments = {"--record", "--json", "--db", db, "--uids-from", uids};
        if (c.quiet) arguments.push_back("--quiet");
        const CliRun run = Finished(*StartCli(arguments, c.inChild, program.Path()));

        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(Occurrences(run.out, "\n"), kQueries);
        EXPECT_EQ(Occurrences(run.out, "\"name\":\"Snow Leopard\""), kQueries);
        // One line, naming the file, however many records went without the history.
        EXPECT_EQ(Occurrences(run.err, "\n"), 1) << run.err;
        EXPECT_NE(run.err.find(db), std::string::npos) << run.err;
        const long stored = StoredRecords(run.out);
        if (c.inChild == LimitFileSize) {
            // The looks before the disk filled are kept, and each says so in its record.
            EXPECT_GT(stored, 0);
            EXPECT_LT(stored, kQueries);
            EXPECT_EQ(IntegrityCheck(db), "ok");
        } else {
            EXPECT_EQ(stored, 0);
            EXPECT_EQ(FileBytes(db), bytes);
        }
        if (fs::exists(db)) {
            EXPECT_EQ(Count(db, "SELECT count(*) FROM look"), before + stored);
        }
    }
}

TEST(CliHistoryProcessTest, TwoRecordingRunsAtOnceLoseNothing) {
    const TemporaryFolder folder;
    const std::string db = folder.FilePath("history.sqlite3");
    constexpr int kLooks = 1000;
    // Both record the same player, so that each reads the looks the other writes.
    const std::string uids = QueriesFile(folder, "uids.txt", "10234", kLooks);
    const std::string names = QueriesFile(folder, "names.txt", "Glimmerfang", kLooks);
    auto byUid = StartCli({"--record", "--quiet", "--json", "--db", db, "--uids-from", uids});
    auto byName = StartCli({"--record", "--quiet", "--json", "--db", db, "--names-from", names});
    for (ChildProcess* cli : {byUid.get(), byName.get()}) {
        const CliRun run = Finished(*cli);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(StoredRecords(run.out), kLooks) << run.err;
    }
    EXPECT_EQ(IntegrityCheck(db), "ok");
    const CliRun history = RunCli({"--history", "--json", "--db", db, "--uid", "10234"});
    EXPECT_EQ(Occurrences(history.out, "\"query\":{\"uid\":\"10234\"}"), kLooks);
    EXPECT_EQ(Occurrences(history.out, "\"query\":{\"name\":\"Glimmerfang\"}"), kLooks);
    EXPECT_EQ(Occurrences(history.out, "\n"), 2 * kLooks);
}

TEST(CliHistoryProcessTest, RunKilledInTheMiddleOfABatchKeepsWhatItCommitted) {
    const TemporaryFolder folder;
    const std::string db = folder.FilePath("history.sqlite3");
    const std::string uids = QueriesFile(folder, "uids.txt", "20517", 100'000);
    auto cli = StartCli({"--record", "--json", "--db", db, "--uids-from", uids});
    ASSERT_TRUE(cli->WaitForOutput([](const std::string& out) { return StoredRecords(out) >= 300; },
                                   std::chrono::seconds(60)))
        << cli->Err();
    kill(cli->Pid(), SIGKILL);
    ASSERT_TRUE(cli->WaitFor(std::chrono::seconds(60)));
    EXPECT_TRUE(cli->Signalled());
    // Each record is written once its look is committed: what it printed before it died, and
    // at most the one look whose record it had not yet written.
    const std::int64_t printed = StoredRecords(cli->Out());

    EXPECT_EQ(IntegrityCheck(db), "ok");
    const std::int64_t stored = Count(db, "SELECT count(*) FROM look");
    EXPECT_GE(stored, printed);
    EXPECT_LE(stored, printed + 1);

    const CliRun next = RunCli({"--record", "--json", "--db", db, "--uid", "20517"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_NE(next.out.find("\"first_look\":false"), std::string::npos) << next.out;
    EXPECT_EQ(Count(db, "SELECT count(*) FROM look"), stored + 1);
}

TEST(CliHistoryProcessTest, ReportThatCannotBeWrittenSaysWhy) {
    const TemporaryFolder folder;
    const std::string db = folder.FilePath("history.sqlite3");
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
        EXPECT_EQ(run.err, std::string("skorvik-cli: report: ") + c.says + '\n');
    }
}

}  // namespace
