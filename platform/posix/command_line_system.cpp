#include "platform/posix/command_line_system.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/posix/interrupt.h"

namespace {

// False when the stream did not take the bytes, errno saying why.
bool Write(std::FILE* stream, std::string_view bytes) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    return std::fflush(stream) == 0 && written;
}

FilePlace Place(const struct stat& status, std::string below) {
    return {static_cast<std::uint64_t>(status.st_dev),
            std::string(reinterpret_cast<const char*>(&status.st_ino), sizeof status.st_ino),
            std::move(below)};
}

std::optional<FilePlace> RegularFile(const struct stat& status) {
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    return Place(status, {});
}

std::optional<FilePlace> OfStream(int stream) {
    struct stat status = {};
    if (fstat(stream, &status) != 0) return std::nullopt;
    return RegularFile(status);
}

}  // namespace

// With SIGPIPE ignored, as some parents start a program, a reader that went away is a write
// that fails with EPIPE: the batch must stop there as the signal would have stopped it.
void PosixConsole::Out(std::string_view bytes) {
    if (!Write(stdout, bytes) && errno == EPIPE) outGone_ = true;
}

void PosixConsole::Err(std::string_view bytes) { Write(stderr, bytes); }

bool PosixConsole::ErrIsTerminal() { return isatty(STDERR_FILENO); }

bool PosixConsole::OutIsTerminal() { return isatty(STDOUT_FILENO); }

int PosixConsole::ErrWidth() {
    winsize size = {};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

std::int64_t PollWaiting::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PollWaiting::Wait(std::int64_t ms) {
    const std::int64_t end = NowMs() + ms;
    // Ctrl+C makes the pipe readable, or at the least interrupts poll.
    for (std::int64_t left = ms; left > 0 && !Interrupted(); left = end - NowMs()) {
        pollfd wake = {Interrupt::WakeFd(), POLLIN, 0};
        poll(&wake, wake.fd < 0 ? 0 : 1, static_cast<int>(std::min<std::int64_t>(left, INT_MAX)));
    }
}

bool PollWaiting::Interrupted() { return Interrupt::Requested(); }

std::optional<FilePlace> PosixFilePlaces::Of(const std::string& path) {
    struct stat status = {};
    if (path.empty()) return std::nullopt;
    if (stat(path.c_str(), &status) == 0) return RegularFile(status);
    // A file not made yet, in folders perhaps not made yet either: the nearest folder there is.
    std::string folder = path;
    std::vector<std::string> missing;  // last first
    while (errno == ENOENT && folder != "." && folder != "/") {
        const std::size_t slash = folder.find_last_of('/');
        missing.push_back(slash == std::string::npos ? folder : folder.substr(slash + 1));
        folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
        if (stat(folder.c_str(), &status) != 0) continue;
        if (!S_ISDIR(status.st_mode)) return std::nullopt;
        // Below it, "." says nothing and ".." takes back the name before it: that one is not
        // there, so it is no link that ".." would leave another way. Past them it goes up.
        std::vector<std::string> below;
        for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
            if (name->empty() || *name == ".") continue;
            if (*name != "..") {
                below.push_back(*name);
            } else if (!below.empty()) {
                below.pop_back();
            } else {
                folder += "/..";
                if (stat(folder.c_str(), &status) != 0) return std::nullopt;
            }
        }
        if (below.empty()) return std::nullopt;
        std::string joined = below.front();
        for (auto name = below.begin() + 1; name != below.end(); ++name) joined += '/' + *name;
        return Place(status, joined);
    }
    return std::nullopt;
}

std::optional<FilePlace> PosixFilePlaces::OfStandardInput() { return OfStream(STDIN_FILENO); }

std::optional<FilePlace> PosixFilePlaces::OfStandardOutput() { return OfStream(STDOUT_FILENO); }
