#pragma once

#include <winsock2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/http/http_exchange.h"
#include "platform/win32/name_lookup.h"
#include "platform/win32/winsock_connection.h"

// The steps both Winsock GETs share around the core's HttpExchange: the connection, the lookup
// and what the exchange ended with. A GET derives from it and supplies its wait: how the end
// of a lookup, the socket's events and the time limit reach it (window messages for the
// window's GET, event objects for the console program's), and the time limit's steps.
class WinsockExchange : private ExchangeSteps {
public:
    WinsockExchange(const WinsockExchange&) = delete;
    WinsockExchange& operator=(const WinsockExchange&) = delete;

    // A site that says nothing for 30 s, or sends a page over 64 MiB, ends the query.
    int TimeOutMs = HttpFetch::kDefaultTimeOutMs;  // 0: no limit
    std::int64_t MaxBodySize = HttpFetch::kDefaultMaxBodySize;

    bool Busy() const noexcept { return exchange_.Busy(); }
    int Status() const noexcept { return status_; }

    // The resolver the lookup thread calls; an address written as such never reaches it.
    using Resolver = NameLookup::Resolver;
    Resolver Resolve = NameLookup::ResolveName;

    // The order in which socket events reach the steps (WinsockConnection::EventOrder).
    using TakeEvent = WinsockConnection::TakeEvent;
    void SetEventOrder(decltype(WinsockConnection::EventOrder) order) {
        connection_.EventOrder = std::move(order);
    }

protected:
    // `select` asks for a new socket's events the GET's way.
    explicit WinsockExchange(WinsockConnection::Select select);
    ~WinsockExchange() override = default;

    // Starts the fetch of `address` (throws ESockError "Already connected" while one runs) and
    // takes its first steps.
    void Begin(const std::string& address);
    // Once the wait is over: the answer's body, or the failure thrown.
    std::string Result();
    // Takes the fetch's actions until it waits for an input.
    void Pump() noexcept { exchange_.Pump(); }
    bool Over() const noexcept { return exchange_.Over(); }
    // The lookup's end has been signalled: its addresses go to the fetch.
    void LookedUp();
    // Drops the connection and lets the lookup go, before what they signal is gone.
    void LetGo();

    HttpExchange exchange_;
    HttpFetch& fetch_;  // the exchange's, where the wait's outcomes go in
    WinsockConnection connection_;

private:
    // What the lookup thread calls to wake the wait.
    virtual std::function<void()> LookupSignal() = 0;
    virtual void DropConnection() { connection_.Drop(); }
    void LookUp(const std::string& host) override;
    void Connect(std::size_t address, std::uint16_t port) override;
    void Watch(bool read, bool write) override;
    void Send(std::string_view bytes) override;
    void StartTls(const std::string& host) override;
    void Close() override;

    std::unique_ptr<NameLookup> lookup_;
    int status_ = 0;
};
