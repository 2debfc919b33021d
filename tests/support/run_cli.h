#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using Arguments = std::vector<std::string>;

struct CliRun {
    int exitCode = -1;  // -1 when a signal ended the program
    std::string out;
    std::string err;
};

// The built skorvik-cli.
std::string CliPath();
// Its test twin, the same program but for its ladder host, which it takes from
// SKORVIK_TEST_LADDER_HOST (TestLadderHost), the built-in one when that is not set.
std::string TestHostCliPath();

// How a child is started; what is not set is a pipe this process reads or writes, and the
// environment is this process's own.
struct ChildSetup {
    std::string program = CliPath();
    std::vector<std::string> environment;  // NAME=value, over this process's environment
    int standardInput = -1;                // a descriptor the child reads instead of the pipe
    int standardOutput = -1;
    int standardError = -1;
    std::function<void()> inChild;  // runs in the child just before the program does

    ChildSetup& Program(std::string path) { return Set(program, std::move(path)); }
    ChildSetup& Environment(std::vector<std::string> over) {
        return Set(environment, std::move(over));
    }
    ChildSetup& Input(int fd) { return Set(standardInput, fd); }
    ChildSetup& Output(int fd) { return Set(standardOutput, fd); }
    ChildSetup& Error(int fd) { return Set(standardError, fd); }
    ChildSetup& InChild(std::function<void()> run) { return Set(inChild, std::move(run)); }

private:
    template <class T>
    ChildSetup& Set(T& member, T value) {
        member = std::move(value);
        return *this;
    }
};

// A program started with `arguments`. Its standard output and error are read as it writes them,
// so that a program that writes much never blocks on a full pipe. The destructor kills a program
// that is still running.
class ChildProcess {
public:
    explicit ChildProcess(const Arguments& arguments, ChildSetup setup = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // Writes all of `bytes` to the program's standard input; false once it no longer reads.
    bool Write(std::string_view bytes);
    void CloseInput();

    // Whether it has ended, waiting up to `limit`.
    bool WaitFor(std::chrono::milliseconds limit);
    // Waits while it moves: false once it has run on no processor and written nothing for
    // `limit`, or has run far longer than any run takes (ProcessProgress), where a correct run
    // on a loaded machine is only slower.
    bool WaitWhileMoving(std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Waits up to `limit` for its standard output to hold `text`.
    bool WaitForOutput(std::string_view text, std::chrono::milliseconds limit);
    // Waits up to `limit` for `enough` to hold of what it has written so far.
    bool WaitForOutput(const std::function<bool(const std::string&)>& enough,
                       std::chrono::milliseconds limit);
    void Kill();

    bool Ended() const { return ended_; }
    bool Signalled() const;
    int ExitCode() const;  // -1 while running or when a signal ended it
    // What it wrote so far; once it has ended, all it wrote.
    std::string Out();
    std::string Err();
    // Waits for the end (while it moves, or is killed) and gives its exit and output.
    CliRun Finish(const std::string& described);

private:
    struct Reader;
    bool Reap(bool block);
    void JoinReaders();

    pid_t pid_ = -1;
    int input_ = -1;
    bool ended_ = false;
    int status_ = 0;
    std::mutex mutex_;
    std::string out_;
    std::string err_;
    std::vector<std::thread> readers_;
};

// Runs skorvik-cli with `arguments`, feeding `input` to its standard input; bounded in time.
CliRun RunCli(const Arguments& arguments, const std::string& input = {});

// The same, the input written a piece at a time with a pause after each, as a slow writer at the
// other end of a pipe sends it: each piece reaches the program on its own.
CliRun RunCliInPieces(const Arguments& arguments, const std::vector<std::string>& pieces);

// A page of the bundled sample ladder site, as its bytes.
std::string SamplePage(const std::string& file);
std::string SamplePagePath(const std::string& file);

// The variable in which the test twin reads the ladder site at 127.0.0.1:`port`.
std::vector<std::string> TestLadderHost(std::uint16_t port);

// The text of `arguments` joined with spaces, to tell which run a failure is about.
std::string Joined(const Arguments& arguments);
