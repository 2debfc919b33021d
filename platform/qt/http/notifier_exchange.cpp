/*
 * Maps the POSIX exchange's waits onto Qt: whenever they change, the notifiers are rebuilt for the
 * socket's read or write side and for the lookup's wake-up, and the deadline is a single-shot
 * timer. Each input is handed to the exchange and then Settle checks whether it ended. Wait runs
 * the nested loop and is the only one that sets loop_ for Settle to quit.
 */
#include "platform/qt/http/notifier_exchange.h"

#include <QEventLoop>
#include <QScopedValueRollback>
#include <QSocketNotifier>

#include "platform/posix/tls_module.h"

namespace {

// A notifier for `descriptor` when it is wanted, none otherwise; `input` runs in its slot.
template <class Input>
std::unique_ptr<QSocketNotifier> Notifier(int descriptor, bool wanted, QSocketNotifier::Type type,
                                          Input input) {
    // A descriptor below zero stands for nothing to watch, so no notifier is made.
    if (descriptor < 0 || !wanted) return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(descriptor, type);
    // The notifier is also the slot's context, so resetting it takes the connection with it.
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), input);
    return notifier;
}

}  // namespace

NotifierExchange::NotifierExchange(Resolver resolve)
    : PosixExchange(OpenTlsSession, std::move(resolve)) {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);  // "nothing for 30 seconds" must not come early
    QObject::connect(&deadline_, &QTimer::timeout, &deadline_, [this] {
        DeadlinePassed();
        Settle();
    });
}

NotifierExchange::~NotifierExchange() = default;

HttpExchange::Result NotifierExchange::Wait() {
    if (!Over()) {
        QEventLoop loop;
        // The rollback clears loop_ again when exec returns, so a later Settle never quits a loop
        // that is gone.
        const QScopedValueRollback running(loop_, &loop);
        loop.exec();
    }
    // Reached also when the application ended the loop early: the exchange is then aborted, so
    // Take never gives a partial answer as whole.
    Stop();
    return Take();
}

void NotifierExchange::Stop() noexcept {
    if (Over()) return;
    Abort();
    Settle();
}

// The old notifiers go first: Qt never watches a descriptor twice, nor one that was closed.
void NotifierExchange::WaitsChanged() {
    readable_.reset();
    writable_.reset();
    lookup_.reset();
    const Waits waits = CurrentWaits();
    readable_ = Notifier(waits.socket, waits.read, QSocketNotifier::Read, [this] {
        SocketReadable();
        Settle();
    });
    writable_ = Notifier(waits.socket, waits.write, QSocketNotifier::Write, [this] {
        SocketWritable();
        Settle();
    });
    lookup_ = Notifier(waits.lookup, true, QSocketNotifier::Read, [this] {
        LookupWoke();
        Settle();
    });
}

void NotifierExchange::RestartDeadline(int ms) { deadline_.start(ms); }

void NotifierExchange::StopDeadline() { deadline_.stop(); }

void NotifierExchange::Settle() noexcept {
    // With no Wait running, only the state changes; Wait then finds it over and does not enter its
    // loop.
    if (Over() && loop_) loop_->quit();
}
