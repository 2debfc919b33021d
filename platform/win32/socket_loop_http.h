#pragma once

#include <winsock2.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/win32/winsock_exchange.h"

// The HTTP GET of a console program, with no window and so no user32: the core's state machine
// driven by a loop of its own that waits in WaitForMultipleObjects on the socket's events
// (WSAEventSelect), the end of the name lookup and an interrupt event, with what is left of the
// time limit as the wait's time-out. The socket, Schannel and the certificate checks are the
// window's GET's (WinsockConnection).
class SocketLoopHttp : public WinsockExchange {
public:
    // `interrupt` is a manual-reset event (Ctrl+C's) that abandons the exchange once set.
    // Starts Windows sockets; throws ESockError when they cannot start.
    explicit SocketLoopHttp(HANDLE interrupt);
    ~SocketLoopHttp() override;

    // The whole exchange for `address`; returns the final answer's body. Throws ESockError
    // when the exchange fails, EAbort when the interrupt abandons it.
    std::string Get(const std::string& address);

private:
    std::function<void()> LookupSignal() override;
    void RestartDeadline(int ms) override;
    void StopDeadline() override;
    DWORD WaitMs() const;
    void SocketEvents();

    HANDLE interrupt_;
    HANDLE socketEvent_ = nullptr;
    HANDLE lookupEvent_ = nullptr;
    std::chrono::steady_clock::time_point deadline_{};
    bool deadlineSet_ = false;
};
