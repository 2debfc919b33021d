/*
 * Starts a program as a child process whose standard input, output and error are either
 * descriptors the caller gives or pipes to this process. Up to two reader threads drain the output
 * pipes into buffers that share one mutex. Each wait polls the child with a non-blocking waitpid
 * every 10 ms. Once the child has ended, the readers are joined, so Out and Err hold all it wrote.
 * Finish closes input, waits while the child makes progress and kills it when it stalls; RunCli
 * and RunCliInPieces wrap that for one run of the built command line program.
 */
#include "support/run_cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/file_bytes.h"
#include "support/process_progress.h"

extern char** environ;

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Interval between reaps and progress checks in every wait below, so a wait can overrun its limit
// by about this much.
constexpr milliseconds kPoll{10};

void Pipe(int ends[2]) {
    // O_CLOEXEC keeps every pipe end out of the executed program except the ones dup2 places on 0,
    // 1 and 2, so the child sees end of file on its input once this process closes the write end.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(strerror(errno)));
}

// This process's environment with `over` put over it, as the child's execve takes it.
std::vector<std::string> Environment(const std::vector<std::string>& over) {
    std::vector<std::string> all;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        // An inherited entry is dropped when an override has the same text up to and including
        // '='; keeping the '=' means "PATH=x" replaces PATH but not PATHX.
        const bool replaced = std::any_of(over.begin(), over.end(), [&](const std::string& o) {
            const size_t equals = o.find('=');
            return text.substr(0, equals + 1) == std::string_view(o).substr(0, equals + 1);
        });
        if (!replaced) all.emplace_back(text);
    }
    // Overrides go after the surviving entries, in the order given; with over {"LANG=C"}, an
    // inherited "LANG=en" is dropped and "LANG=C" ends the list.
    all.insert(all.end(), over.begin(), over.end());
    return all;
}

// The pointers point into `texts`, which must outlive the result and stay unchanged; the trailing
// null ends the list as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads `fd` to its end into `into`, then closes it.
void ReadToEnd(int fd, std::mutex& mutex, std::string& into) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is retried; end of file (0) or any other error ends the
        // loop.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // The lock is held only for the append, so Out, Err and WaitWhileMoving see whole appends
        // while the child keeps writing.
        const std::lock_guard lock(mutex);
        into.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
}

}  // namespace

ChildProcess::ChildProcess(const Arguments& arguments, ChildSetup setup) {
    // A program that stops reading its input must not end this process.
    ::signal(SIGPIPE, SIG_IGN);
    Arguments argv = arguments;
    // The program path becomes argv[0], ahead of the caller's arguments.
    argv.insert(argv.begin(), setup.program);
    std::vector<char*> argPointers = Pointers(argv);
    std::vector<std::string> environment = Environment(setup.environment);
    // Both pointer lists are built before fork, so the child itself builds nothing before exec.
    std::vector<char*> envPointers = Pointers(environment);

    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    // A negative descriptor means a pipe here; a descriptor the caller gives goes to the child as
    // is, and this process never closes it.
    if (setup.standardInput < 0) Pipe(in);
    if (setup.standardOutput < 0) Pipe(out);
    if (setup.standardError < 0) Pipe(err);
    const int childIn = setup.standardInput < 0 ? in[0] : setup.standardInput;
    const int childOut = setup.standardOutput < 0 ? out[1] : setup.standardOutput;
    const int childErr = setup.standardError < 0 ? err[1] : setup.standardError;

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork: " + std::string(strerror(errno)));
    // An ignored SIGPIPE and the signal mask both survive exec, so the child restores the default
    // and an empty mask before the program starts.
    if (pid_ == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::dup2(childIn, 0) < 0 || ::dup2(childOut, 1) < 0 || ::dup2(childErr, 2) < 0)
            _exit(126);
        if (setup.inChild) setup.inChild();
        // A bare name is looked up on the PATH, as a shell does.
        ::execvpe(argPointers[0], argPointers.data(), envPointers.data());
        // Reached only when execvpe fails: exit 127.
        _exit(127);
    }
    // Closing the child's ends here is what lets the readers see end of file once the child's
    // copies close.
    for (int fd : {in[0], out[1], err[1]})
        if (fd >= 0) ::close(fd);
    // Stays -1 when the caller gave an input descriptor; Write then returns false for any
    // non-empty bytes.
    input_ = in[1];
    if (out[0] >= 0) readers_.emplace_back(ReadToEnd, out[0], std::ref(mutex_), std::ref(out_));
    if (err[0] >= 0) readers_.emplace_back(ReadToEnd, err[0], std::ref(mutex_), std::ref(err_));
}

// Input is closed first so a child waiting on it can end; a running child is killed and reaped
// before the readers are joined.
ChildProcess::~ChildProcess() {
    CloseInput();
    if (!ended_) {
        Kill();
        Reap(true);
    }
    JoinReaders();
}

bool ChildProcess::Write(std::string_view bytes) {
    while (!bytes.empty() && input_ >= 0) {
        const ssize_t written = ::write(input_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A write of 0, or an error such as EPIPE (a return rather than a signal, since SIGPIPE is
        // ignored), gives false; a partial write continues from where it stopped.
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return bytes.empty();
}

void ChildProcess::CloseInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

// After the first successful reap, status_ keeps the waitpid status and later calls return at
// once.
bool ChildProcess::Reap(bool block) {
    if (ended_) return true;
    const pid_t got = ::waitpid(pid_, &status_, block ? 0 : WNOHANG);
    if (got == pid_) ended_ = true;
    return ended_;
}

void ChildProcess::JoinReaders() {
    for (std::thread& reader : readers_)
        if (reader.joinable()) reader.join();
}

bool ChildProcess::WaitFor(milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (!Reap(false)) {
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

bool ChildProcess::WaitWhileMoving(milliseconds limit) {
    ProcessProgress progress(pid_, limit);
    while (!Reap(false)) {
        std::int64_t written = 0;
        {
            const std::lock_guard lock(mutex_);
            // The total of both buffers is the progress measure that ProcessProgress judges,
            // together with the pid.
            written = static_cast<std::int64_t>(out_.size() + err_.size());
        }
        if (progress.Stuck(written)) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

bool ChildProcess::WaitForOutput(std::string_view text, milliseconds limit) {
    return WaitForOutput(
        [text](const std::string& out) { return out.find(text) != std::string::npos; }, limit);
}

bool ChildProcess::WaitForOutput(const std::function<bool(const std::string&)>& enough,
                                 milliseconds limit) {
    const auto until = Clock::now() + limit;
    for (;;) {
        const bool ended = Reap(false);
        // Joining after the end lets the check below see all the output. It runs once more after
        // the end before false is returned, so text written just before exit is still found.
        if (ended) JoinReaders();
        if (enough(Out())) return true;
        if (ended || Clock::now() >= until) return false;
        std::this_thread::sleep_for(kPoll);
    }
}

void ChildProcess::Kill() {
    if (!ended_) ::kill(pid_, SIGKILL);
}

bool ChildProcess::Signalled() const { return ended_ && WIFSIGNALED(status_); }

int ChildProcess::ExitCode() const {
    // After Kill, WIFSIGNALED holds, so the result is -1, the same as while running.
    return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string ChildProcess::Out() {
    // After the end the copy is complete; before it, it is a snapshot.
    if (ended_) JoinReaders();
    const std::lock_guard lock(mutex_);
    return out_;
}

std::string ChildProcess::Err() {
    if (ended_) JoinReaders();
    const std::lock_guard lock(mutex_);
    return err_;
}

CliRun ChildProcess::Finish(const std::string& described) {
    CloseInput();
    // Closing input first lets a program that reads to end of input finish. When it stalls, the
    // failure is recorded and the child is killed and reaped, so the run reports -1 with what it
    // wrote.
    if (!WaitWhileMoving()) {
        ADD_FAILURE() << described << " stood still for 5 s, or ran far too long";
        Kill();
        Reap(true);
    }
    return {ExitCode(), Out(), Err()};
}

std::string Joined(const Arguments& arguments) {
    std::string text;
    // {"a", "b"} gives "a b".
    for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + argument;
    return text;
}

CliRun RunCli(const Arguments& arguments, const std::string& input) {
    ChildProcess cli(arguments);
    // Write's result is not checked: a program that stops reading is still finished and judged.
    cli.Write(input);
    return cli.Finish("skorvik-cli " + Joined(arguments));
}

CliRun RunCliInPieces(const Arguments& arguments, const std::vector<std::string>& pieces) {
    ChildProcess cli(arguments);
    for (const std::string& piece : pieces) {
        cli.Write(piece);
        std::this_thread::sleep_for(milliseconds(200));
    }
    return cli.Finish("skorvik-cli " + Joined(arguments));
}

std::string CliPath() { return SKORVIK_CLI; }

std::string TestHostCliPath() { return SKORVIK_TEST_HOST_CLI; }

std::string SamplePagePath(const std::string& file) { return SAMPLE_PAGES "/" + file; }

std::string SamplePage(const std::string& file) {
    try {
        // When FileBytes throws a runtime_error, the page is empty text.
        return FileBytes(SamplePagePath(file));
    } catch (const std::runtime_error&) {
        return {};
    }
}

std::vector<std::string> TestLadderHost(std::uint16_t port) {
    return {"SKORVIK_TEST_LADDER_HOST=127.0.0.1:" + std::to_string(port)};
}
