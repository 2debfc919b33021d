// Where skorvik-cli's records go, seen from outside the process: a file it writes over one that
// was longer, which must hold the new bytes and nothing of the old tail, and a pipe whose reader
// stops after the first record, which must end the batch instead of letting it query the site
// for every name left. The program comes from the command line with an optional wrapper, so that
// skorvik-cli.exe under Wine is held to the same cases as the Linux program.
//
//   cli_output_test --program PATH [--wrapper "CMD ARGS"] --pages DIR --history-db FILE
//                   [--system windows]
//
// The program is a test build, which takes its site from SKORVIK_TEST_LADDER_HOST, so that its
// connections reach the test's own server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/file_bytes.h"
#include "support/loopback_listener.h"
#include "support/send_all.h"

namespace {

// A run under Wine takes about a second; this only keeps a hung program from holding the suite.
constexpr auto kRunLimit = std::chrono::seconds(20);

struct Settings {
    std::string program;
    std::vector<std::string> wrapper;
    std::string pages;
    std::string historyDb;
    bool windows = false;
};

Settings settings;

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file) throw std::runtime_error("cannot write " + path);
}

// A folder of the test's own, gone with it.
class Folder {
public:
    Folder() {
        char path[] = "/tmp/skorvik-output-XXXXXX";
        if (!mkdtemp(path)) throw std::runtime_error("mkdtemp failed");
        path_ = path;
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct Ended {
    bool signalled = false;
    int code = -1;  // the exit status, or the signal that ended it
};

// Waits for `child` until kRunLimit; a child still running then is killed and fails the test.
Ended WaitFor(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the program did not end within " << kRunLimit.count() << " s";
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
    return {false, WEXITSTATUS(status)};
}

// Starts the program with `arguments`, standard input empty, standard output `out` and standard
// error the file `err`, in `environment` added to this process's own.
// How the started program finds SIGPIPE: as a shell leaves it, or ignored, as some parents
// (a Python script, a service manager) hand it on.
enum class PipeSignal { Default, Ignored };

pid_t Start(const std::vector<std::string>& arguments, int out, const std::string& err,
            const std::vector<std::string>& environment = {},
            PipeSignal pipeSignal = PipeSignal::Default) {
    std::vector<std::string> command = settings.wrapper;
    command.push_back(settings.program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Made before the fork: the child of a process with threads may not allocate.
    std::vector<std::string> variables = environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view name(*variable, std::strcspn(*variable, "="));
        if (std::none_of(environment.begin(), environment.end(), [&](const std::string& given) {
                return given.starts_with(name) && given[name.size()] == '=';
            }))
            variables.push_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || errFile < 0) _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(errFile, STDERR_FILENO);
        // As the case asks, whatever this process does with the signal.
        signal(SIGPIPE, pipeSignal == PipeSignal::Ignored ? SIG_IGN : SIG_DFL);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return child;
}

// Runs the program to its end, its standard output thrown away; its exit status.
int RunToEnd(const std::vector<std::string>& arguments, const Folder& folder) {
    const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = Start(arguments, out, folder / "err");
    close(out);
    const Ended ended = WaitFor(child);
    EXPECT_FALSE(ended.signalled) << "ended by signal " << ended.code;
    return ended.code;
}

// --output in each format, and --report, each with @FILE@ where the file to write goes.
struct WrittenCase {
    const char* name;
    std::vector<std::string> arguments;
};

std::vector<WrittenCase> WrittenCases(const std::string& history) {
    const std::string page = settings.pages + "/vasya.html";
    return {
        {"text", {"--page", page, "--page", page, "--output", "@FILE@"}},
        {"json", {"--json", "--page", page, "--output", "@FILE@"}},
        {"csv", {"--csv", "--page", page, "--output", "@FILE@"}},
        {"excel", {"--excel", "--page", page, "--output", "@FILE@"}},
        {"report", {"--report", "@FILE@", "--db", history, "--uid", "40961"}},
    };
}

std::vector<std::string> Filled(std::vector<std::string> arguments, const std::string& file) {
    for (std::string& argument : arguments)
        if (argument == "@FILE@") argument = file;
    return arguments;
}

// A report says the minute it was made, which two runs need not share.
std::string WithoutTimeMade(const std::string& bytes) {
    static const std::regex made("Made \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2} UTC");
    return std::regex_replace(bytes, made, "Made (when)");
}

// Each file written over a longer one holds what the same run writes into a new file, whole.
TEST(CliOutputTest, FileWrittenOverALongerOneKeepsNoneOfItsTail) {
    const Folder folder;
    const std::string history = folder / "history.sqlite3";
    std::filesystem::copy_file(settings.historyDb, history);
    for (const WrittenCase& c : WrittenCases(history)) {
        SCOPED_TRACE(c.name);
        const std::string fresh = folder / (std::string(c.name) + "-new");
        const std::string over = folder / (std::string(c.name) + "-over");
        ASSERT_EQ(RunToEnd(Filled(c.arguments, fresh), folder), 0) << FileBytes(folder / "err");
        const std::string expected = FileBytes(fresh);
        ASSERT_FALSE(expected.empty());
        // Longer than what comes, with lines of its own that no record holds.
        std::string old;
        while (old.size() <= expected.size()) old += "an older file's line, to be gone\n";
        WriteFile(over, old);
        ASSERT_EQ(RunToEnd(Filled(c.arguments, over), folder), 0) << FileBytes(folder / "err");
        const std::string want = WithoutTimeMade(expected);
        const std::string written = WithoutTimeMade(FileBytes(over));
        EXPECT_EQ(written.size(), want.size())
            << "after the new bytes: " << written.substr(std::min(written.size(), want.size()));
        EXPECT_TRUE(written == want);
    }
}

// A ladder site on a port of its own that answers every GET with a player's page and counts
// them. Every answer after the first waits until Release(), so that the test decides what the
// program has read by the time its second record comes.
class CountingSite {
public:
    explicit CountingSite(std::string page) : page_(std::move(page)) {
        listener_ = ListenOnLoopback(16, port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~CountingSite() {
        stopping_ = true;
        Release();
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }

    int Port() const { return port_; }
    int Gets() const { return gets_; }
    void Release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    void Serve() {
        while (!stopping_) {
            pollfd wait = {listener_, POLLIN, 0};
            if (poll(&wait, 1, 50) <= 0) continue;
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string request;
            char buffer[4096];
            for (ssize_t got; request.find("\r\n\r\n") == std::string::npos &&
                              (got = read(client, buffer, sizeof buffer)) > 0;)
                request.append(buffer, static_cast<size_t>(got));
            if (++gets_ > 1) {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [this] { return released_; });
            }
            const std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + page_;
            SendAll(client, answer);
            close(client);
        }
    }

    std::string page_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> gets_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
};

struct PipeOutcome {
    Ended ended;
    int gets = 0;
    std::string firstRecord;
};

// The reader takes the first record and closes the pipe; the site answers the second query only
// then, so the second record is the first write to a closed pipe, and no query may follow it.
PipeOutcome PipeClosedAfterTheFirstRecord(PipeSignal pipeSignal, int names) {
    const Folder folder;
    std::string uids;
    for (int i = 0; i < names; ++i) uids += "40961\n";
    WriteFile(folder / "uids.txt", uids);
    CountingSite site(FileBytes(settings.pages + "/vasya.html"));
    const std::vector<std::string> environment = {"SKORVIK_TEST_LADDER_HOST=127.0.0.1:" +
                                                  std::to_string(site.Port())};
    int pipeEnds[2];
    EXPECT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    const pid_t child = Start({"--json", "--uids-from", folder / "uids.txt"}, pipeEnds[1],
                              folder / "err", environment, pipeSignal);
    close(pipeEnds[1]);

    PipeOutcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    while (outcome.firstRecord.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd wait = {pipeEnds[0], POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        outcome.firstRecord.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    site.Release();
    outcome.ended = WaitFor(child);
    outcome.gets = site.Gets();
    return outcome;
}

TEST(CliOutputTest, PipeClosedByItsReaderEndsTheBatch) {
    constexpr int kNames = 20;
    const PipeOutcome outcome = PipeClosedAfterTheFirstRecord(PipeSignal::Default, kNames);
    EXPECT_NE(outcome.firstRecord.find("\"uid\":\"40961\""), std::string::npos)
        << outcome.firstRecord;
    EXPECT_EQ(outcome.gets, 2) << "of " << kNames << " names";
    if (settings.windows) {
        EXPECT_FALSE(outcome.ended.signalled);
        EXPECT_EQ(outcome.ended.code, 1);
    } else {
        EXPECT_TRUE(outcome.ended.signalled);
        EXPECT_EQ(outcome.ended.code, SIGPIPE);
    }
}

// A program started with SIGPIPE ignored sees the closed pipe as a failed write instead: it must
// stop there as well, not query the site for every name left.
TEST(CliOutputTest, PipeClosedWithItsSignalIgnoredEndsTheBatchTooWithOne) {
    if (settings.windows) GTEST_SKIP() << "Windows has no pipe signal";
    constexpr int kNames = 20;
    const PipeOutcome outcome = PipeClosedAfterTheFirstRecord(PipeSignal::Ignored, kNames);
    EXPECT_EQ(outcome.gets, 2) << "of " << kNames << " names";
    EXPECT_FALSE(outcome.ended.signalled) << "ended by signal " << outcome.ended.code;
    EXPECT_EQ(outcome.ended.code, 1);
}

void ReadSettings(int argc, char** argv) {
    std::string wrapper;
    std::string system;
    const std::map<std::string, std::string*> options = {
        {"--program", &settings.program},
        {"--wrapper", &wrapper},
        {"--pages", &settings.pages},
        {"--history-db", &settings.historyDb},
        {"--system", &system},
    };
    for (int i = 1; i + 1 < argc; i += 2) {
        const auto option = options.find(argv[i]);
        if (option == options.end()) throw std::runtime_error(std::string("unknown ") + argv[i]);
        *option->second = argv[i + 1];
    }
    std::istringstream words(wrapper);
    for (std::string word; words >> word;) settings.wrapper.push_back(word);
    settings.windows = system == "windows";
    if (argc % 2 == 0 || settings.program.empty() || settings.pages.empty() ||
        settings.historyDb.empty())
        throw std::runtime_error("give --program, --pages and --history-db, each with its value");
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    try {
        ReadSettings(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "cli_output_test: " << e.what() << "\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}
