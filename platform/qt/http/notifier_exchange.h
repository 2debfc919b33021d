#pragma once

#include <QTimer>
#include <memory>

#include "platform/posix/posix_exchange.h"

class QEventLoop;
class QSocketNotifier;

// The Linux exchange under Qt's event loop: socket notifiers on what the exchange waits for
// (the connection's descriptor for reading or writing, the lookup's wake-up) and a precise
// timer for its time limit. Wait() runs a nested event loop woken only by these, so the window
// stays live and a silent server costs no CPU.
//
// Every input comes from a Qt slot. Qt's libraries here carry no exception tables, so none
// lets an exception out: the fetch parks a failure, and Wait() hands it over once the nested
// loop has returned.
class NotifierExchange final : public PosixExchange {
public:
    // `resolve` looks names up on the lookup thread.
    explicit NotifierExchange(Resolver resolve = NameLookup::ResolveName);
    ~NotifierExchange() override;

    // After Begin: waits until the exchange is over, then what it ended with. The application
    // quitting ends every event loop, this one too: the exchange then ends as an abort, so
    // that what arrived so far does not pass for the whole answer.
    HttpExchange::Result Wait();
    // Ends a running exchange with EAbort; no effect once it is over.
    void Stop() noexcept;

private:
    void WaitsChanged() override;
    void RestartDeadline(int ms) override;
    void StopDeadline() override;
    // After every input: an exchange that is over ends the wait.
    void Settle() noexcept;

    std::unique_ptr<QSocketNotifier> readable_;
    std::unique_ptr<QSocketNotifier> writable_;
    std::unique_ptr<QSocketNotifier> lookup_;
    QTimer deadline_;
    QEventLoop* loop_ = nullptr;  // the running Wait's
};
