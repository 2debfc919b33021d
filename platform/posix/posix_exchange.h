#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "core/http/http_exchange.h"
#include "platform/posix/name_lookup.h"
#include "platform/posix/posix_connection.h"

// What both Linux GETs share around the core's HttpExchange: the lookup and the connection on
// POSIX sockets. A driver derives from it and adds only its wait and its timer: it waits on
// Waits(), tells which descriptor turned ready through the readiness calls, and implements
// RestartDeadline and StopDeadline, calling DeadlinePassed() when the limit is up. Every
// readiness call takes the fetch's next steps before it returns.
class PosixExchange : public ExchangeSteps {
public:
    using Resolver = NameLookup::Resolver;
    using OpenTls = PosixConnection::OpenTls;

    // What the driver waits on now; -1 for a descriptor there is none of.
    struct Waits {
        int socket = -1;
        bool read = false;   // readability of `socket`
        bool write = false;  // writability of `socket`
        int lookup = -1;     // readable once the lookup has its addresses
        bool operator==(const Waits&) const = default;
    };

    // `openTls` makes the TLS session of an https hop (null: no TLS here); `resolve` looks
    // names up on the lookup thread.
    explicit PosixExchange(OpenTls openTls, Resolver resolve = NameLookup::ResolveName);
    ~PosixExchange() override;
    PosixExchange(const PosixExchange&) = delete;
    PosixExchange& operator=(const PosixExchange&) = delete;

    // Starts the GET of `url` and takes its first steps. Throws ESockError "Already connected"
    // while an exchange has not been let go with Idle(), and for an address that cannot be
    // fetched.
    void Begin(std::string_view url, HttpFetch::Limits limits);
    bool Over() const noexcept { return exchange_.Over(); }
    bool Busy() const noexcept { return exchange_.Busy(); }
    // Once over: the connection and lookup closed, what the exchange ended with.
    HttpExchange::Result Take();
    // The caller is done with the exchange, its result event included.
    void Idle() noexcept { exchange_.Idle(); }
    // Ends a running exchange with EAbort.
    void Abort() noexcept;

    Waits CurrentWaits() const noexcept;

    // Readiness, each followed by the fetch's next steps.
    void LookupWoke() noexcept;
    void SocketReadable() noexcept;
    void SocketWritable() noexcept;
    void DeadlinePassed() noexcept;
    // The driver itself failed (`failure` is raised by the waiting Get).
    void Raise(std::exception_ptr failure) noexcept;

protected:
    // CurrentWaits() changed: a descriptor came, went or was replaced by another of the same
    // number, or the interest in one changed. It is told at once, before any wait, so a
    // watcher never waits on a closed descriptor.
    virtual void WaitsChanged() {}

private:
    void LookUp(const std::string& host) override;
    void Connect(std::size_t address, std::uint16_t port) override;
    void Watch(bool read, bool write) override;
    void Send(std::string_view bytes) override;
    void StartTls(const std::string& host) override;
    void Close() override;

    void Pump() noexcept;
    void Report() noexcept;

    Resolver resolve_;
    HttpExchange exchange_;  // before the connection, which reports to its fetch
    PosixConnection connection_;
    std::unique_ptr<NameLookup> lookup_;
    Waits reported_;
    bool replaced_ = false;  // a descriptor was closed since the last report
};
