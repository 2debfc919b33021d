#include "cli/posix_system.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>

#include "cli/interrupt.h"

namespace {

void Write(std::FILE* stream, std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

}  // namespace

void PosixConsole::Out(std::string_view bytes) { Write(stdout, bytes); }

void PosixConsole::Err(std::string_view bytes) { Write(stderr, bytes); }

bool PosixConsole::ErrIsTerminal() { return isatty(STDERR_FILENO); }

int PosixConsole::ErrWidth() {
    winsize size = {};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

std::int64_t EventLoopWaiting::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void EventLoopWaiting::Wait(std::int64_t ms) {
    if (Interrupted()) return;
    QEventLoop wait;
    QTimer::singleShot(static_cast<int>(std::min<std::int64_t>(ms, INT_MAX)), Qt::PreciseTimer,
                       &wait, &QEventLoop::quit);
    running_ = &wait;
    wait.exec();
    running_ = nullptr;
}

bool EventLoopWaiting::Interrupted() { return Interrupt::Requested(); }

void EventLoopWaiting::Quit() {
    if (running_) running_->quit();
}

LadderAnswer HttpLadderSite::Get(const std::string& url) {
    std::shared_ptr<const std::string> body;
    // An error status still brings a page, and the window parses it like any other.
    http_.OnSuccess = http_.OnFailure = [&](CmdType) { body = http_.SharedBody(); };
    http_.Get(url);
    return {http_.Status(), body ? body : std::make_shared<const std::string>()};
}
