#pragma once

#include <QObject>

class QWidget;

// Watches a top-level window for its first paint event. Once that paint has been handled and
// its frame flushed, it writes "painted NS" (CLOCK_MONOTONIC nanoseconds) to standard output
// and quits the application, so that a parent that noted the clock before exec can tell how
// long the way to the first frame took.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    bool seen_ = false;
};
