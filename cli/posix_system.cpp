/*
 * Linux console, clock and waits for the command line, and a ladder site that loads the network
 * module on its first GET and hands it the interrupt pipe's read end, which waits also watch.
 */
#include "cli/posix_system.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>

#include "cli/interrupt.h"
#include "cli/network_module.h"
#include "platform/posix/program_module.h"

namespace {

void Write(std::FILE* stream, std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    // Flushed after each write so every piece is out before the next.
    std::fflush(stream);
}

}  // namespace

void PosixConsole::Out(std::string_view bytes) { Write(stdout, bytes); }

void PosixConsole::Err(std::string_view bytes) { Write(stderr, bytes); }

bool PosixConsole::ErrIsTerminal() { return isatty(STDERR_FILENO); }

bool PosixConsole::OutIsTerminal() { return isatty(STDOUT_FILENO); }

int PosixConsole::ErrWidth() {
    winsize size = {};
    // 0 when standard error is no terminal or its size cannot be read.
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
        // With no pipe, poll watches nothing and only sleeps; the timeout is capped at INT_MAX ms
        // because poll takes an int.
        poll(&wake, wake.fd < 0 ? 0 : 1, static_cast<int>(std::min<std::int64_t>(left, INT_MAX)));
    }
}

bool PollWaiting::Interrupted() { return Interrupt::Requested(); }

LadderAnswer ModuleLadderSite::Get(const std::string& url) {
    // Loaded on the first query only.
    if (!site_) {
        const auto open = reinterpret_cast<OpenLadderSiteFunction>(ProgramModuleSymbol(
            SKORVIK_NETWORK_MODULE, SKORVIK_NETWORK_MODULE_FROM_BINDIR, SKORVIK_OPEN_LADDER_SITE));
        site_.reset(open(Interrupt::WakeFd()));
    }
    return site_->Get(url);
}
