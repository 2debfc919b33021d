/*
 * A timer on the application object fires every 20 ms while the event loop runs and calls Look,
 * which checks queries first and then message boxes. LookAtQueries follows one busy HTTP component
 * in query_, starting progress_ when it picks one, and fails the test and aborts it once progress_
 * reports it stuck. LookAtBoxes follows one visible modal message box and rejects it once it has
 * stood past the limit. The QPointer members become null when their objects are destroyed, so a
 * window the test closes leaves nothing dangling.
 */
#include "support/window_watch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "platform/qt/http/nm_http.h"

namespace {

constexpr std::chrono::milliseconds kPoll{20};

// The busy HTTP component of a shown or hidden window, and that window.
std::pair<TNMHTTP*, QWidget*> BusyQuery() {
    // The list includes hidden top-level windows, and the first busy component found is taken.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (TNMHTTP* http : window->findChildren<TNMHTTP*>()) {
            if (http->Busy()) return {http, window};
        }
    }
    return {nullptr, nullptr};
}

}  // namespace

WindowWatch::WindowWatch(std::chrono::milliseconds limit)
    : progress_(limit, kPoll), poll_(new QTimer(qApp)) {
    QObject::connect(poll_, &QTimer::timeout, [this] { Look(); });
    poll_->start(kPoll);
}

void WindowWatch::SetLimit(std::chrono::milliseconds limit) { progress_.SetLimit(limit, kPoll); }

// Null once the application object has deleted the timer, and deleting null does nothing.
WindowWatch::~WindowWatch() { delete poll_.data(); }

void WindowWatch::Look() {
    LookAtQueries();
    LookAtBoxes();
}

void WindowWatch::LookAtQueries() {
    if (query_ && query_->Busy()) {
        if (!progress_.Stuck()) return;
        ADD_FAILURE() << "the query of " << queryAddress_.toStdString() << " was sent nothing for "
                      << progress_.Limit().count()
                      << " ms, or was sent more than any answer holds, where one takes "
                         "milliseconds on loopback; abandoned it";
        // query_ is cleared before Abort, so the next look searches afresh instead of reporting
        // this component again.
        TNMHTTP* const stuck = query_;
        query_ = nullptr;
        stuck->Abort();
        return;
    }
    const auto [http, window] = BusyQuery();
    query_ = http;
    if (!http) return;
    progress_.Start();
    const auto* address = window->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    // The address comes from the window's Edit1 line edit, or falls back to the window's object
    // name.
    queryAddress_ = address ? address->text() : window->objectName();
}

void WindowWatch::LookAtBoxes() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        box_ = nullptr;
        return;
    }
    // A box seen for the first time restarts both the count and the clock.
    if (box != box_) {
        box_ = box;
        boxSince_ = Clock::now();
        boxPolls_ = 0;
        return;
    }
    // Counted in the test's turns too: a loaded machine may keep the one who answers from running.
    const auto limit = progress_.Limit();
    // Both must pass: a 2000 ms limit needs 2000/20 = 100 looks and also 2000 ms by the clock.
    if (++boxPolls_ < limit / kPoll || Clock::now() - boxSince_ < limit) return;
    ADD_FAILURE() << "a message box saying \"" << box->text().toStdString() << "\" stayed open "
                  << limit.count() << " ms with nobody to answer it; closed it";
    box_ = nullptr;
    // reject closes the box as Escape would, after box_ is cleared for the next look.
    box->reject();
}
