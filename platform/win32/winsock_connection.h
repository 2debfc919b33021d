#pragma once

#include <winsock2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/http/http_fetch.h"
#include "core/http/tls_session.h"

// One hop's connection for the core's HttpFetch on non-blocking Windows sockets: the socket,
// the Schannel session over it and the records the socket has not taken yet. It carries out
// the exchange's connection steps and turns the socket's events into the fetch's inputs; the
// driver that owns it decides how those events reach it (window messages, an event object)
// and does the rest: the lookup, the time limit and the wait.
class WinsockConnection {
public:
    // Asks for the socket's events, which also makes it non-blocking.
    using Select = std::function<void(SOCKET socket)>;

    WinsockConnection(HttpFetch& fetch, Select select);
    ~WinsockConnection();
    WinsockConnection(const WinsockConnection&) = delete;
    WinsockConnection& operator=(const WinsockConnection&) = delete;

    // The lookup's result, which Connect actions name by index.
    void SetAddresses(std::vector<sockaddr_storage> addresses);
    std::size_t AddressCount() const noexcept { return addresses_.size(); }

    // The exchange's connection steps (ExchangeSteps).
    void Connect(std::size_t address, std::uint16_t port);
    void Watch(bool read, bool write);
    void Send(std::string_view bytes);
    void StartTls(const std::string& host);

    // An event of the socket (FD_CONNECT, FD_READ, FD_WRITE, FD_CLOSE) with its error; through
    // EventOrder when that is set.
    void Event(int event, int error);

    // Closes the socket and ends the TLS session.
    void Drop();
    SOCKET Socket() const noexcept { return socket_; }

    // Every socket event passes here on its way to the steps, which `take` runs; unset, each
    // is taken as Winsock tells it. A test puts events in orders that Windows may use and Wine
    // never does, such as FD_CLOSE with data waiting.
    using TakeEvent = std::function<void(int event, int error)>;
    std::function<void(int event, int error, const TakeEvent& take)> EventOrder;

private:
    void Queue(std::string bytes);
    void Flush();
    int Receive();
    void Take(std::string_view bytes);
    void OnEvent(int event, int error);

    HttpFetch& fetch_;
    Select select_;
    SOCKET socket_ = INVALID_SOCKET;
    bool connecting_ = false;
    std::vector<sockaddr_storage> addresses_;
    std::vector<char> buffer_;
    std::unique_ptr<TlsSession> tls_;
    std::string outgoing_;  // TLS records the socket has not taken yet
};
