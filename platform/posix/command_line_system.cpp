#include "platform/posix/command_line_system.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>

#include "platform/posix/interrupt.h"

namespace {

// False when the stream did not take the bytes, errno saying why.
bool Write(std::FILE* stream, std::string_view bytes) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    return std::fflush(stream) == 0 && written;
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
