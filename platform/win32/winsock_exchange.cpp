/*
 * Passes each connection step that the core's HttpExchange asks for on to the WinsockConnection
 * and keeps the name lookup alive until its end is signalled. It turns what the exchange ended
 * with into a status and a body, or a thrown failure. A derived GET supplies the signals and the
 * wait.
 */
#include "platform/win32/winsock_exchange.h"

// Members start in their declared order, so the exchange exists before fetch_ takes its fetch and
// the connection takes fetch_.
WinsockExchange::WinsockExchange(WinsockConnection::Select select)
    : exchange_(*this), fetch_(exchange_.Fetch()), connection_(fetch_, std::move(select)) {}

void WinsockExchange::Begin(const std::string& address) {
    exchange_.Begin(address, {TimeOutMs, MaxBodySize});
}

// The page is handed on as the fetch kept it, not copied.
LadderAnswer WinsockExchange::Result() {
    HttpExchange::Result result = exchange_.Take();
    exchange_.Idle();
    // The status is stored before any failure is rethrown, so Status() reports it either way.
    status_ = result.kept ? result.kept->status : 0;
    if (result.failure) std::rethrow_exception(result.failure);
    if (!result.kept || !result.kept->body) return {status_, std::make_shared<const std::string>()};
    return {status_, std::move(result.kept->body)};
}

void WinsockExchange::LookUp(const std::string& host) {
    lookup_ = std::make_unique<NameLookup>(host, Resolve, LookupSignal());
}

void WinsockExchange::Connect(std::size_t address, std::uint16_t port) {
    connection_.Connect(address, port);
}

void WinsockExchange::Watch(bool read, bool write) { connection_.Watch(read, write); }

void WinsockExchange::Send(std::string_view bytes) { connection_.Send(bytes); }

void WinsockExchange::StartTls(const std::string& host) { connection_.StartTls(host); }

void WinsockExchange::Close() { LetGo(); }

void WinsockExchange::LookedUp() {
    // A signal that arrives after the exchange is over, or after LetGo, finds nothing to take and
    // is ignored.
    if (Over() || !lookup_) return;
    connection_.SetAddresses(lookup_->Take());
    lookup_.reset();
    // A name that is not found gives no address, which the core reports.
    fetch_.lookedUp(connection_.AddressCount());
}

void WinsockExchange::LetGo() {
    DropConnection();
    lookup_.reset();
}
