/*
 * Turns SIGINT into a call from Qt's event loop: the handler sets a process-wide flag and writes a
 * byte to a non-blocking pipe, whose read end a QSocketNotifier watches.
 */
#include "cli/interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

std::atomic<bool> requested{false};
int wakeUp[2] = {-1, -1};

void OnSignal(int) {
    // A signal handler must leave errno as it found it, since write may change it under the
    // interrupted code.
    const int saved = errno;
    requested.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeUp[1], &byte, 1);
    errno = saved;
}

}  // namespace

Interrupt::Interrupt(std::function<void()> onInterrupt) : onInterrupt_(std::move(onInterrupt)) {
    // Without the pipe no handler is installed, so Ctrl+C keeps its default action.
    if (pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(wakeUp[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        // Drains every byte written so far, so one press does not fire the notifier again.
        while (read(wakeUp[0], bytes, sizeof bytes) > 0) {
        }
        if (onInterrupt_) onInterrupt_();
    });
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
    notifier_.reset();
    for (int& fd : wakeUp) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

bool Interrupt::Requested() noexcept { return requested.load(); }
