#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "core/http/http_fetch.h"

// What a system does for one HttpFetch: its lookup, its connection and its time limit. Each
// driver (a poll loop, Qt's notifiers, Windows' socket events) implements it once; the steps
// report back through the fetch's inputs (HttpExchange::Fetch()) and the driver then calls
// HttpExchange::Pump().
class ExchangeSteps {
public:
    virtual ~ExchangeSteps() = default;
    // Resolve `host` (UTF-8); later fetch.lookedUp() with the number of addresses found.
    virtual void LookUp(const std::string& host) = 0;
    // Drop any connection and connect to found address `address` on `port`; later
    // fetch.connectResult().
    virtual void Connect(std::size_t address, std::uint16_t port) = 0;
    // Whether the connection's readability and writability matter from now on.
    virtual void Watch(bool read, bool write) = 0;
    // As much of `bytes` as the connection takes now, then fetch.sent(); the view holds until
    // the next input.
    virtual void Send(std::string_view bytes) = 0;
    // Hand the connection to TLS, the certificate to name `host`.
    virtual void StartTls(const std::string& host) = 0;
    // Drop the connection, TLS and lookup of the hop that ended.
    virtual void Close() = 0;
    // The time limit starts again: `ms` from now, fetch.deadlinePassed().
    virtual void RestartDeadline(int ms) = 0;
    // The exchange is over: no limit while nothing runs.
    virtual void StopDeadline() = 0;
};

// The one loop over HttpFetch::next() that every driver shares: it hands each action to the
// system's steps and keeps what Keep, Finished and Failed say.
class HttpExchange {
public:
    struct Result {
        std::optional<HttpFetch::Answer> kept;  // the last answer the fetch kept, if any
        bool success = false;                   // a final answer came with a status below 299
        std::exception_ptr failure;             // ESockError, or EAbort after an abort
    };

    explicit HttpExchange(ExchangeSteps& steps);

    // Where the steps' outcomes go in.
    HttpFetch& Fetch() noexcept { return fetch_; }

    // Starts the GET of `url` and takes its first steps. Throws ESockError "Already connected"
    // while an exchange has not been let go with Idle(), and for an address that cannot be
    // fetched.
    void Begin(std::string_view url, HttpFetch::Limits limits);
    // Takes the fetch's actions until it waits for an input or is over; after every input. A
    // step that throws ends the fetch with what it threw.
    void Pump() noexcept;
    bool Over() const noexcept { return over_; }
    // Once over: the connection and lookup closed, what the exchange ended with.
    Result Take();
    // The caller is done with the exchange, its result event included; another may begin.
    void Idle() noexcept;
    bool Busy() const noexcept { return fetch_.busy(); }

private:
    void Perform(HttpFetch::LookUp& step);
    void Perform(HttpFetch::Connect& step);
    void Perform(HttpFetch::Watch& step);
    void Perform(HttpFetch::Send& step);
    void Perform(HttpFetch::StartTls& step);
    void Perform(HttpFetch::Close& step);
    void Perform(HttpFetch::RestartDeadline& step);
    void Perform(HttpFetch::Keep& step);
    void Perform(HttpFetch::Finished& step);
    void Perform(HttpFetch::Failed& step);
    void End();

    ExchangeSteps& steps_;
    HttpFetch fetch_;
    bool over_ = true;
    Result result_;
};
