/*
 * Implements the probe as an event filter on the window: the first paint queues one task that
 * prints the monotonic time and quits.
 */
#include "first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <cstdio>
#include <ctime>

// Parented to the window, so the probe is destroyed with it.
FirstPaintProbe::FirstPaintProbe(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event) {
    if (!seen_ && watched == window_ && event->type() == QEvent::Paint) {
        // Later paints find seen_ set and queue nothing more.
        seen_ = true;
        // Queued: it runs after the whole window has been painted and the frame flushed.
        QMetaObject::invokeMethod(
            qApp,
            [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("painted %lld\n",
                            static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
                // Flushed before quitting, since standard output into a pipe is buffered.
                std::fflush(stdout);
                QApplication::quit();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
