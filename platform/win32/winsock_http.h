#pragma once

#include <windows.h>
#include <winsock2.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/win32/winsock_exchange.h"

// The HTTP GET on Windows sockets: the protocol is the core's state machine, driven here by
// non-blocking sockets whose events come as window messages to a hidden window, the time
// limit on a window timer, and the name lookup on a thread of its own that nothing waits for.
// The GET waits in a nested message loop, so the window stays live and a handler can run
// again inside it; a second GET then is refused with "Already connected". An https hop runs
// through Schannel, the server's certificate checked before the request goes.
class WinsockHttp : public WinsockExchange {
public:
    // Starts Windows sockets; throws ESockError when they cannot start.
    WinsockHttp();
    ~WinsockHttp() override;

    // The whole exchange for `address`; returns the final answer's body. Throws ESockError
    // when the exchange fails.
    std::string Get(const std::string& address);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::function<void()> LookupSignal() override;
    void RestartDeadline(int ms) override;
    void StopDeadline() override;
    void DropConnection() override;
    void ArmTimer(std::int64_t ms);
    void DeadlineTimer();

    HWND window_ = nullptr;
    std::chrono::steady_clock::time_point deadline_{};
    bool timerSet_ = false;
};
