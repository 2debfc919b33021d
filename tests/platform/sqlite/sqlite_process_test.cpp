// The store against other processes and the system: two writers at once, a writer killed
// halfway, a file it may not write, a disk that fills. POSIX only.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include "platform/sqlite/sqlite_history_store.h"
#include "support/look_fixture.h"
#include "support/sqlite_read.h"
#include "support/system_files.h"
#include "support/temporary_folder.h"

namespace {

using Mode = SqliteHistoryStore::Mode;

// Runs `work` in a child process and returns its exit status; an exception in it exits 100.
// The child leaves through _exit, so that nothing of the test's own process runs twice.
pid_t Spawn(const std::function<int()>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
        int status = 100;
        try {
            status = work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
        }
        _exit(status);
    }
    return pid;
}

int Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

// Each child writes the number of looks it has committed to this pipe after each one.
class Pipe {
public:
    Pipe() { EXPECT_EQ(pipe(ends_), 0); }
    ~Pipe() {
        close(ends_[0]);
        close(ends_[1]);
    }
    void Tell(int count) {
        if (write(ends_[1], &count, sizeof count) != sizeof count) _exit(101);
    }
    // The latest count told, once `atLeast` is reached or the writer has gone.
    int WaitFor(int atLeast) {
        if (ends_[1] >= 0) close(ends_[1]);
        ends_[1] = -1;
        int read = 0;
        while (latest_ < atLeast && ::read(ends_[0], &read, sizeof read) == sizeof read)
            latest_ = read;
        return latest_;
    }
    // The last count told, once the writer has gone.
    int Last() { return WaitFor(std::numeric_limits<int>::max()); }

private:
    int ends_[2] = {-1, -1};
    int latest_ = 0;
};

TEST(SqliteHistoryProcesses, TwoWritersAtOnceLoseNothing) {
    TemporaryFolder folder;
    const std::string path = folder.FilePath("history.sqlite3");
    constexpr int kLooks = 1000;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = Spawn([&, w] {
            SqliteHistoryStore store(SystemFiles(), path, Mode::Record);
            for (int i = 0; i < kLooks; ++i) {
                // Both write the same players, so each also reads the other's looks.
                Look look =
                    LookAt(i, std::to_string(i % 50), {{ProfileField::Wins, std::to_string(i)}});
                look.query = std::to_string(w) + "/" + std::to_string(i);
                store.Record(look);
            }
            return 0;
        });
    }
    for (const pid_t writer : writers) {
        EXPECT_EQ(Reap(writer), 0);
    }
    SqliteHistoryStore store(SystemFiles(), path, Mode::Read);
    std::set<std::string> queries;
    for (int uid = 0; uid < 50; ++uid) {
        for (const Look& look : store.Looks(std::to_string(uid), {})) queries.insert(look.query);
    }
    EXPECT_EQ(queries.size(), 2u * kLooks);
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

TEST(SqliteHistoryProcesses, KilledHalfwayKeepsWhatWasCommitted) {
    TemporaryFolder folder;
    const std::string path = folder.FilePath("history.sqlite3");
    Pipe told;
    const pid_t writer = Spawn([&] {
        SqliteHistoryStore store(SystemFiles(), path, Mode::Record);
        for (int i = 1; i <= 100'000; ++i) {
            store.Record(LookAt(i, std::to_string(i % 7)));
            told.Tell(i);
        }
        return 0;
    });
    ASSERT_GE(told.WaitFor(300), 300);
    kill(writer, SIGKILL);
    EXPECT_EQ(Reap(writer), 128 + SIGKILL);
    // What it told before it died, read once it has.
    const int committed = told.Last();

    EXPECT_EQ(IntegrityCheck(path), "ok");
    const std::int64_t stored = Count(path, "SELECT count(*) FROM look");
    EXPECT_GE(stored, committed);
    EXPECT_LE(stored, committed + 1);  // the one it was writing when killed, at most
    SqliteHistoryStore store(SystemFiles(), path, Mode::Record);
    EXPECT_TRUE(store.Record(LookAt(200'000, "3")).has_value());
    EXPECT_EQ(Count(path, "SELECT count(*) FROM look"), stored + 1);
}

// A user that is not root, for whom permissions hold; root writes through them.
void BecomeUnprivileged() {
    if (geteuid() != 0) return;
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(102);
}

TEST(SqliteHistoryProcesses, AFileItMayNotWriteIsAnErrorOfItsOwn) {
    struct Case {
        const char* name;
        bool existing;      // a history that is there but may not be written
        mode_t folderMode;  // of the folder it is in
    };
    const Case cases[] = {
        {"a read-only file", true, 0777},
        {"no file, in a folder it may not write", false, 0755},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        const std::string path = folder.FilePath("history.sqlite3");
        if (c.existing) {
            SqliteHistoryStore(SystemFiles(), path, Mode::Record).Record(LookAt(1, "5"));
            ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        }
        ASSERT_EQ(chmod(folder.Path().c_str(), c.folderMode), 0);
        const std::string before = FileContents(path);
        const int status = Reap(Spawn([&] {
            BecomeUnprivileged();
            try {
                SqliteHistoryStore store(SystemFiles(), path, Mode::Record);
                store.Record(LookAt(2, "5"));
            } catch (const ENotHistoryDatabase&) {
                return 3;  // a history that cannot be written is still a history
            } catch (const Exception&) {
                return 0;
            }
            return 1;
        }));
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_EQ(FileContents(path), before) << c.name;
        if (c.existing) {
            EXPECT_EQ(Count(path, "SELECT count(*) FROM look"), 1) << c.name;
        }
    }
}

// Copies `file` into `folder` under the same name.
void CopyInto(const std::string& file, const TemporaryFolder& folder, const std::string& name) {
    WriteFile(folder.FilePath(name), FileContents(file));
}

TEST(SqliteHistoryProcesses, AHistoryInAFolderItMayNotWriteIsRead) {
    enum class Copy { FileAlone, WithEmptyLog, AllThree, WhileRecording, LogOfLooksNoIndex };
    struct Case {
        const char* name;
        Copy copy;
        int looks;  // that the reader finds; -1: it fails rather than find fewer than are kept
    };
    const Case cases[] = {
        {"the file copied alone", Copy::FileAlone, 2},
        {"the file and its empty log", Copy::WithEmptyLog, 2},
        {"all three files", Copy::AllThree, 2},
        {"while its owner records a third look", Copy::WhileRecording, 3},
        {"a log that holds a look, without its index", Copy::LogOfLooksNoIndex, -1},
    };
    for (const Case& c : cases) {
        TemporaryFolder made;
        TemporaryFolder folder;
        const std::string original = made.FilePath("history.sqlite3");
        const std::string path = folder.FilePath("history.sqlite3");
        std::optional<SqliteHistoryStore> recording;
        if (c.copy == Copy::WhileRecording) {
            recording.emplace(SystemFiles(), path, Mode::Record);
            recording->Record(LookAt(1, "5"));
            recording->Record(LookAt(2, "5"));
            recording->Record(LookAt(3, "5"));
        } else {
            {
                SqliteHistoryStore store(SystemFiles(), original, Mode::Record);
                store.Record(LookAt(1, "5"));
                store.Record(LookAt(2, "5"));
                if (c.copy == Copy::LogOfLooksNoIndex) {
                    // Copied while the second look is still in the log.
                    CopyInto(original, folder, "history.sqlite3");
                    CopyInto(original + "-wal", folder, "history.sqlite3-wal");
                }
            }
            if (c.copy != Copy::LogOfLooksNoIndex) CopyInto(original, folder, "history.sqlite3");
            if (c.copy == Copy::WithEmptyLog || c.copy == Copy::AllThree)
                CopyInto(original + "-wal", folder, "history.sqlite3-wal");
            if (c.copy == Copy::AllThree)
                CopyInto(original + "-shm", folder, "history.sqlite3-shm");
        }
        ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
        const auto listing = [&] {
            std::set<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
                names.insert(entry.path().filename().string());
            return names;
        };
        const std::set<std::string> before = listing();
        const std::string bytes = FileContents(path);
        const int status = Reap(Spawn([&] {
            BecomeUnprivileged();
            try {
                SqliteHistoryStore store(SystemFiles(), path, Mode::Read);
                return static_cast<int>(store.Looks("5", {}).size());
            } catch (const Exception& e) {
                std::fprintf(stderr, "reader: %s\n", e.Message().c_str());
                return 200;
            }
        }));
        EXPECT_EQ(status, c.looks < 0 ? 200 : c.looks) << c.name;
        EXPECT_EQ(listing(), before) << c.name;
        if (!recording) {
            EXPECT_EQ(FileContents(path), bytes) << c.name;
        }
        recording.reset();
        ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    }
}

TEST(SqliteHistoryProcesses, AFullDiskIsAnErrorAndKeepsWhatWasCommitted) {
    TemporaryFolder folder;
    const std::string path = folder.FilePath("history.sqlite3");
    Pipe told;
    const int status = Reap(Spawn([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{256 * 1024, 256 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 102;
        SqliteHistoryStore store(SystemFiles(), path, Mode::Record);
        for (int i = 1; i <= 100'000; ++i) {
            Look look = LookAt(i, "1");
            look.serverError = std::string(200, 'x') + std::to_string(i);  // a new text each time
            try {
                store.Record(look);
            } catch (const Exception&) {
                return i > 1 ? 0 : 103;
            }
            told.Tell(i);
        }
        return 1;
    }));
    const int committed = told.Last();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(IntegrityCheck(path), "ok");
    EXPECT_EQ(Count(path, "SELECT count(*) FROM look"), committed);
}

}  // namespace
