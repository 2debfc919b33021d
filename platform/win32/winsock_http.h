#pragma once

#include <windows.h>
#include <winsock2.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/http/http_fetch.h"
#include "platform/win32/name_lookup.h"
#include "platform/win32/winsock_connection.h"

// The HTTP GET on Windows sockets: the protocol is the core's state machine, driven here by
// non-blocking sockets whose events come as window messages to a hidden window, the time
// limit on a window timer, and the name lookup on a thread of its own that nothing waits for.
// The GET waits in a nested message loop, so the window stays live and a handler can run
// again inside it; a second GET then is refused with "Already connected". An https hop runs
// through Schannel, the server's certificate checked before the request goes.
class WinsockHttp {
public:
    // Starts Windows sockets; throws ESockError when they cannot start.
    WinsockHttp();
    ~WinsockHttp();
    WinsockHttp(const WinsockHttp&) = delete;
    WinsockHttp& operator=(const WinsockHttp&) = delete;

    // A site that says nothing for 30 s, or sends a page over 64 MiB, ends the query.
    int TimeOutMs = HttpFetch::kDefaultTimeOutMs;  // 0: no limit
    std::int64_t MaxBodySize = HttpFetch::kDefaultMaxBodySize;

    // The whole exchange for `address`; returns the final answer's body. Throws ESockError
    // when the exchange fails.
    std::string Get(const std::string& address);
    bool Busy() const noexcept { return fetch_.busy(); }
    int Status() const noexcept { return status_; }

    // The resolver the lookup thread calls; an address written as such never reaches it.
    using Resolver = NameLookup::Resolver;
    Resolver Resolve = NameLookup::ResolveName;

    // The order in which socket events reach the steps (WinsockConnection::EventOrder).
    using TakeEvent = WinsockConnection::TakeEvent;
    void SetEventOrder(decltype(WinsockConnection::EventOrder) order) {
        connection_.EventOrder = std::move(order);
    }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Pump() noexcept;
    void Perform(HttpFetch::Action& action);
    void DropConnection();
    void RestartDeadline(int ms);
    void ArmTimer(std::int64_t ms);
    void DeadlineTimer();
    void End();

    HttpFetch fetch_;
    HWND window_ = nullptr;
    WinsockConnection connection_;
    bool over_ = true;
    std::unique_ptr<NameLookup> lookup_;
    HttpFetch::Answer kept_;
    std::exception_ptr failure_;
    std::chrono::steady_clock::time_point deadline_{};
    bool timerSet_ = false;
    int status_ = 0;
};
