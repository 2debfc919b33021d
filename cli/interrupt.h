#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

// Ctrl+C for a batch. The signal handler only records the request and writes a byte to a pipe;
// the event loop that is waiting (an exchange or the delay between queries) sees the pipe and
// runs `onInterrupt`, so the program never leaves a Qt frame from inside a signal. A second
// Ctrl+C gets the default action and ends the process at once.
class Interrupt {
public:
    explicit Interrupt(std::function<void()> onInterrupt);
    ~Interrupt();

    // Ctrl+C has been pressed; also true before the event loop has run the handler.
    static bool Requested() noexcept;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onInterrupt_;
};
