#include "platform/posix/interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

std::atomic<bool> requested{false};
int wakeUp[2] = {-1, -1};

void OnSignal(int) {
    const int saved = errno;
    requested.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeUp[1], &byte, 1);
    errno = saved;
}

}  // namespace

Interrupt::Interrupt() {
    if (pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) wakeUp[0] = wakeUp[1] = -1;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read of standard input returns, so a batch reading a page
    // from a terminal can be interrupted as well.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

Interrupt::~Interrupt() {
    signal(SIGINT, SIG_DFL);
    for (int& fd : wakeUp) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

bool Interrupt::Requested() noexcept { return requested.load(); }

int Interrupt::WakeFd() noexcept { return wakeUp[0]; }
