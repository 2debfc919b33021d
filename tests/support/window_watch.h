#pragma once

#include <QPointer>
#include <QString>
#include <chrono>

#include "support/query_limit.h"

class QMessageBox;
class QTimer;
class TNMHTTP;

// While it lives, ends what a window test would otherwise wait for without end, and fails the
// running test saying what it waited for: a query of a window's HTTP component that is stuck
// (QueryProgress: nothing served to it for the limit) is abandoned, as closing the window
// abandons it, and a message box that stays open that long with nobody to answer it is closed.
// Needs the application object.
class WindowWatch {
public:
    explicit WindowWatch(std::chrono::milliseconds limit = kQueryLimit);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // For a test whose queries are slow by design.
    void SetLimit(std::chrono::milliseconds limit);

private:
    using Clock = std::chrono::steady_clock;

    void Look();
    void LookAtQueries();
    void LookAtBoxes();

    QueryProgress progress_;
    QPointer<QTimer> poll_;  // a child of the application object, gone with it
    QPointer<TNMHTTP> query_;
    QString queryAddress_;  // the window's request address when its query began
    QPointer<QMessageBox> box_;
    Clock::time_point boxSince_;
    int boxPolls_ = 0;  // the looks since the box opened
};
