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

class SchannelSession;

// The HTTP GET on Windows sockets: the protocol is the core's state machine, driven here by
// non-blocking sockets whose events come as window messages to a hidden window, the time
// limit on a window timer, and the name lookup on a thread of its own that nothing waits for.
// The GET waits in a nested message loop, so the window stays live and a handler can run
// again inside it; a second GET then is refused with "Already connected". An https hop runs
// through Schannel, the server's certificate checked here before the request goes.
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

    // The addresses a name stands for, in the order they are tried; none when it stands for
    // none. It runs on the lookup thread; an address written as such never reaches it.
    using Resolver = std::function<std::vector<sockaddr_storage>(const std::wstring& name)>;
    Resolver Resolve = ResolveName;

    // Every socket event (FD_READ and the like, with its error) passes here on its way to the
    // steps, which `take` runs; unset, each is taken as Winsock posts it. A test puts events
    // in orders that Windows may use and Wine never does, such as FD_CLOSE with data waiting.
    using TakeEvent = std::function<void(int event, int error)>;
    std::function<void(int event, int error, const TakeEvent& take)> EventOrder;

    // Windows' resolver, for TCP.
    static std::vector<sockaddr_storage> ResolveName(const std::wstring& name);

private:
    struct Lookup;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnSocketEvent(int event, int error);
    void Pump() noexcept;
    void Perform(HttpFetch::Action& action);
    void StartLookup(const std::string& host);
    void ConnectTo(std::size_t address, std::uint16_t port);
    void Send(std::string_view bytes);
    void StartTls(const std::string& host);
    void Queue(std::string bytes);
    void Flush();
    int Receive();
    void Take(std::string_view bytes);
    void DropConnection();
    void RestartDeadline(int ms);
    void ArmTimer(std::int64_t ms);
    void DeadlineTimer();
    void End();

    HttpFetch fetch_;
    HWND window_ = nullptr;
    SOCKET socket_ = INVALID_SOCKET;
    bool connecting_ = false;
    bool over_ = true;
    std::vector<sockaddr_storage> addresses_;
    std::shared_ptr<Lookup> lookup_;
    std::vector<char> buffer_;
    std::unique_ptr<SchannelSession> tls_;
    std::string outgoing_;  // TLS records the socket has not taken yet
    HttpFetch::Answer kept_;
    std::exception_ptr failure_;
    std::chrono::steady_clock::time_point deadline_{};
    bool timerSet_ = false;
    int status_ = 0;
};
