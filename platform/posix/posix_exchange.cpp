/*
 * Binds the core's HttpExchange to one PosixConnection and at most one NameLookup. The exchange
 * calls back into this object through ExchangeSteps (LookUp, Connect, Watch, Send, StartTls,
 * Close), which create the lookup or forward to the connection. Each readiness call first hands
 * its event to the fetch; Pump then runs the exchange's next steps, and Report compares the
 * resulting waits with the last ones told. WaitsChanged is called when they differ, or when
 * replaced_ says a descriptor was closed, even if a new one got the same number.
 */
#include "platform/posix/posix_exchange.h"

// connection_ is built on exchange_.Fetch(), so exchange_ must be declared first: members are
// initialized in declaration order, not in this list's order.
PosixExchange::PosixExchange(OpenTls openTls, Resolver resolve)
    : resolve_(std::move(resolve)),
      exchange_(*this),
      connection_(exchange_.Fetch(), std::move(openTls)) {}

PosixExchange::~PosixExchange() = default;

void PosixExchange::Begin(std::string_view url, HttpFetch::Limits limits) {
    exchange_.Begin(url, limits);
    Report();
}

HttpExchange::Result PosixExchange::Take() {
    HttpExchange::Result result = exchange_.Take();
    // Close sets replaced_, so this Report always tells the driver that the socket and lookup
    // descriptors are gone.
    Close();
    Report();
    return result;
}

// Nothing is waited for once the exchange is over, though its socket may still be open.
PosixExchange::Waits PosixExchange::CurrentWaits() const noexcept {
    if (Over()) return {};
    return {.socket = connection_.Descriptor(),
            .read = connection_.WantsRead(),
            .write = connection_.WantsWrite(),
            .lookup = lookup_ ? lookup_->WakeFd() : -1};
}

void PosixExchange::Abort() noexcept {
    exchange_.Fetch().abort();
    // Pumping here lets the fetch take its closing steps before Abort returns.
    Pump();
}

// A wake-up of a lookup that has since been replaced is no answer.
void PosixExchange::LookupWoke() noexcept {
    if (!lookup_ || !lookup_->Done()) return;
    connection_.SetAddresses(lookup_->Take());
    lookup_.reset();
    // The lookup's wake descriptor was just destroyed; replaced_ forces the next report even if
    // the waits compare equal.
    replaced_ = true;
    // A name that is not found gives no address, which the core reports.
    exchange_.Fetch().lookedUp(connection_.AddressCount());
    Pump();
}

void PosixExchange::SocketReadable() noexcept {
    connection_.Readable();
    Pump();
}

void PosixExchange::SocketWritable() noexcept {
    connection_.Writable();
    Pump();
}

void PosixExchange::DeadlinePassed() noexcept {
    exchange_.Fetch().deadlinePassed();
    Pump();
}

void PosixExchange::Raise(std::exception_ptr failure) noexcept {
    exchange_.Fetch().raise(std::move(failure));
    Pump();
}

void PosixExchange::LookUp(const std::string& host) {
    // Any earlier lookup is destroyed here, and the new one's descriptor may reuse its number, so
    // the driver must be told regardless.
    replaced_ = true;
    lookup_ = std::make_unique<NameLookup>(host, resolve_);
}

void PosixExchange::Connect(std::size_t address, std::uint16_t port) {
    // The connection's old socket is closed before a new one is made, often under the same number.
    replaced_ = true;
    connection_.Connect(address, port);
}

void PosixExchange::Watch(bool read, bool write) { connection_.Watch(read, write); }

void PosixExchange::Send(std::string_view bytes) { connection_.Send(bytes); }

void PosixExchange::StartTls(const std::string& host) { connection_.StartTls(host); }

void PosixExchange::Close() {
    replaced_ = true;
    connection_.Drop();
    lookup_.reset();
}

void PosixExchange::Pump() noexcept {
    exchange_.Pump();
    Report();
}

void PosixExchange::Report() noexcept {
    const Waits now = CurrentWaits();
    // Only an unchanged set of waits with no descriptor closed in between is skipped; replaced_ is
    // cleared once the driver has been told.
    if (now == reported_ && !replaced_) return;
    reported_ = now;
    replaced_ = false;
    WaitsChanged();
}
