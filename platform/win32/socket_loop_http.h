#pragma once

#include <winsock2.h>

#include <chrono>
#include <functional>
#include <string>

#include "core/query/ladder_site.h"
#include "platform/win32/winsock_exchange.h"

// How the window's GET waits for the handles it watches: for its messages too, which it
// dispatches meanwhile. The console program's GET waits for its handles alone.
class HandleWait {
public:
    // The wait ended because the program is asked to quit.
    static constexpr DWORD kQuit = WAIT_FAILED - 1;

    // The GET's handles, for a wait that lets other loops run (a message box's own): one of
    // them takes what the handles say by then, without waiting.
    class Polled {
    public:
        virtual void Poll() noexcept = 0;

    protected:
        ~Polled() = default;
    };

    // Waits at most `ms` for one of the `count` handles to be set. Returns WAIT_OBJECT_0 + i for
    // a set one, WAIT_TIMEOUT once the time is up or when it woke for anything else (the GET
    // then looks at its clock), WAIT_FAILED, or kQuit.
    virtual DWORD For(DWORD count, const HANDLE* handles, DWORD ms, Polled& polled) = 0;

protected:
    ~HandleWait() = default;
};

// The HTTP GET of both programs: the core's state machine driven by a loop of its own that
// waits on the socket's events (WSAEventSelect), the end of the name lookup and an interrupt
// event, with what is left of the time limit as the wait's time-out.
class SocketLoopHttp : public WinsockExchange, public LadderSite, private HandleWait::Polled {
public:
    // `interrupt`, when given, is a manual-reset event (Ctrl+C's) that abandons the exchange
    // once set. Without `wait` the GET waits in WaitForMultipleObjects, on kernel32 alone.
    // Starts Windows sockets; throws ESockError when they cannot start.
    explicit SocketLoopHttp(HANDLE interrupt, HandleWait* wait = nullptr);
    ~SocketLoopHttp() override;

    // The whole exchange for `url`, redirects followed. Throws ESockError when the exchange
    // fails ("Already connected" while one runs), EAbort when the interrupt or a quit
    // abandons it.
    LadderAnswer Get(const std::string& url) override;

private:
    std::function<void()> LookupSignal() override;
    void RestartDeadline(int ms) override;
    void StopDeadline() override;
    DWORD WaitMs() const;
    // One wake-up of the wait, then the steps it brings.
    void Take(DWORD woke) noexcept;
    void Woke(DWORD woke);
    void TakeLookedUpAtOnce() noexcept;
    // What the handles say now, for a loop other than ours.
    void Poll() noexcept override;
    void SocketEvents();

    HandleWait* wait_;
    HANDLE socketEvent_ = nullptr;
    HANDLE lookupEvent_ = nullptr;
    HANDLE interrupt_;
    // The handles waited for: the interrupt first, so that it wins over a busy socket.
    HANDLE handles_[3] = {};
    DWORD count_ = 0;
    std::chrono::steady_clock::time_point deadline_{};
    bool deadlineSet_ = false;
    // A lookup ended on this thread, in the step that began it, and is still to be taken.
    bool lookedUpAtOnce_ = false;
    // A lookup thread was given the event, and it may still be set.
    bool lookupEventMayBeSet_ = false;
};
