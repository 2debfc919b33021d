#include "platform/win32/winsock_exchange.h"

namespace {

using Kind = HttpFetch::Action::Kind;

}  // namespace

WinsockExchange::WinsockExchange(WinsockConnection::Select select)
    : connection_(fetch_, std::move(select)) {}

void WinsockExchange::Begin(const std::string& address) {
    fetch_.start(address, {TimeOutMs, MaxBodySize});
    over_ = false;
    failure_ = nullptr;
    kept_ = {};
    Pump();
}

std::string WinsockExchange::Result() {
    DropConnection();
    lookup_.reset();
    fetch_.idle();
    status_ = kept_.status;
    if (failure_) std::rethrow_exception(failure_);
    return kept_.body ? *kept_.body : std::string();
}

void WinsockExchange::Pump() noexcept {
    while (!over_) {
        std::optional<HttpFetch::Action> action = fetch_.next();
        if (!action) return;
        try {
            Perform(*action);
        } catch (...) {
            fetch_.raise(std::current_exception());
        }
    }
}

void WinsockExchange::Perform(HttpFetch::Action& action) {
    if (connection_.Perform(action)) return;
    switch (action.kind) {
        case Kind::LookUp:
            lookup_ = std::make_unique<NameLookup>(action.host, Resolve, LookupSignal());
            return;
        case Kind::Close:
            DropConnection();
            lookup_.reset();
            return;
        case Kind::RestartDeadline:
            return RestartDeadline(action.ms);
        case Kind::Keep:
            kept_ = std::move(action.answer);
            return;
        case Kind::Finished:
            return End();
        case Kind::Failed:
            failure_ = std::move(action.failure);
            return End();
        default:
            return;
    }
}

void WinsockExchange::End() {
    over_ = true;
    StopDeadline();
}

void WinsockExchange::LookedUp() {
    if (over_ || !lookup_) return;
    connection_.SetAddresses(lookup_->Take());
    lookup_.reset();
    // A name that is not found gives no address, which the core reports.
    fetch_.lookedUp(connection_.AddressCount());
}

void WinsockExchange::LetGo() {
    DropConnection();
    lookup_.reset();
}
