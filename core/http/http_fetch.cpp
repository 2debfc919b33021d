/*
 * Runs one HTTP GET, redirects included, as a state machine that does no I/O of its own. It queues
 * actions (look up, connect, send, start TLS, restart the deadline, keep an answer, finish or
 * fail), and next() hands them out in order. The driver reports outcomes through the input
 * methods. phase_ decides which inputs matter, and an input that arrives in the wrong phase is
 * ignored. Every input runs inside guarded, so a throw becomes a Failed action. Each redirect
 * starts a new hop with a fresh reader and request, and idle() clears everything so that start()
 * may run again.
 */
#include "core/http/http_fetch.h"

#include <charconv>

#include "core/error/exception.h"
#include "core/http/http_request.h"
#include "core/http/socket_error.h"

namespace {

// As many significant digits as a time limit needs, the same in every locale.
std::string seconds(int ms) {
    const double value = ms / 1000.0;
    char text[32];
    // Six significant digits in the shortest form: 1500 ms reads "1.5 seconds", and 1000 ms reads
    // "1 second".
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, end.ptr) + (value == 1.0 ? " second" : " seconds");
}

std::string timeOutMessage(HttpFetch::Phase phase, int ms) {
    switch (phase) {
        case HttpFetch::Phase::Lookup:
            return "Timed out: the ladder site's name was not resolved within " + seconds(ms);
        case HttpFetch::Phase::Connect:
            return "Timed out: the ladder site did not take the connection within " + seconds(ms);
        case HttpFetch::Phase::Handshake:
            return "Timed out: the ladder site did not set up the secure connection within " +
                   seconds(ms);
        // Send, Receive and any other phase share the message about silence.
        default:
            return "Timed out: the ladder site sent nothing for " + seconds(ms);
    }
}

constexpr char kSecureFailed[] = "The secure connection to the ladder site failed: ";

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

void HttpFetch::start(std::string_view url, Limits limits) {
    // Checked before the address is parsed, and busy_ is set only afterwards, so an address that
    // fails to parse leaves the fetch free.
    if (busy_) throw ESockError("Already connected");
    target_ = HttpUrl::parse(url);
    limits_ = limits;
    busy_ = true;
    hop_ = 0;
    actions_.clear();
    startHop();
}

void HttpFetch::idle() noexcept {
    busy_ = false;
    phase_ = Phase::Done;
    reader_.reset();
    actions_.clear();
}

std::optional<HttpFetch::Action> HttpFetch::next() {
    if (actions_.empty()) return std::nullopt;
    Action first = std::move(actions_.front());
    actions_.pop_front();
    return first;
}

void HttpFetch::push(Action action) { actions_.push_back(std::move(action)); }

template <class Step>
void HttpFetch::guarded(Step step) noexcept {
    // Once a Finished or Failed action is queued, every later input is dropped, so a fetch ends
    // only once.
    if (phase_ == Phase::Done) return;
    try {
        step();
    } catch (...) {
        fail(std::current_exception());
    }
}

void HttpFetch::startHop() {
    // Each hop gets a fresh reader, bounded by the body limit.
    reader_.emplace(limits_.maxBodySize);
    kept_ = false;
    request_ = httpGetRequest(target_);
    sent_ = 0;
    sending_ = false;
    addressCount_ = nextAddress_ = 0;
    connectionFailed_ = false;
    lastConnectError_ = 0;
    phase_ = Phase::Lookup;
    restartDeadline();
    push(LookUp{target_.hostName});
}

void HttpFetch::lookedUp(std::size_t addressCount) {
    guarded([&] {
        if (phase_ != Phase::Lookup) return;
        // Zero addresses fail the fetch through guarded instead of leading to a connect.
        if (addressCount == 0) throw ESockError("Null Remote Address");
        addressCount_ = addressCount;
        restartDeadline();
        connectNext();
    });
}

// Tries the resolved addresses in turn, so that "localhost" reaches a server that listens
// on only one of 127.0.0.1 and ::1.
void HttpFetch::connectNext() {
    phase_ = Phase::Connect;
    if (nextAddress_ < addressCount_) {
        push(Connect{nextAddress_++, target_.port});
        return;
    }
    // Every address failed, so the last connection attempt is closed first. "Connection Failed" is
    // used if any attempt counted as a connection failure; otherwise the message of the last error
    // is used.
    push(Close{});
    if (connectionFailed_) throw ESockError("Connection Failed");
    throw ESockError(socketErrorMessage(lastConnectError_));
}

void HttpFetch::connectResult(int error) {
    guarded([&] {
        if (phase_ != Phase::Connect) return;
        if (error == 0) return connected();
        // This flag is sticky: a later error of another kind does not clear it.
        connectionFailed_ = connectionFailed_ || isConnectionFailure(error);
        lastConnectError_ = error;
        connectNext();
    });
}

void HttpFetch::connected() {
    if (target_.secure) {
        phase_ = Phase::Handshake;
        push(StartTls{target_.hostName});
        restartDeadline();
        return;
    }
    phase_ = Phase::Send;
    // Writability is watched while the request goes out. sent() narrows the watch to reading once
    // all of the request is gone.
    push(Watch{.read = true, .write = true});
    restartDeadline();
    sendMore();
}

void HttpFetch::sendMore() {
    sending_ = true;
    // Only one Send is outstanding at a time. The view into request_ stays valid because request_
    // is replaced only at the next hop.
    push(Send{std::string_view(request_).substr(sent_)});
}

void HttpFetch::sent(std::size_t bytes) {
    guarded([&] {
        if (!sending_) return;
        sending_ = false;
        // Clamped, so a report larger than what remains cannot push sent_ past the end. A
        // zero-byte report makes no progress and leaves the deadline running, and readyToSend
        // sends the rest later.
        sent_ += std::min(bytes, request_.size() - sent_);
        if (bytes > 0) restartDeadline();
        if (sent_ < request_.size()) return;
        if (!target_.secure) push(Watch{.read = true, .write = false});
        phase_ = Phase::Receive;
    });
}

// A short send leaves the rest to the next time the connection takes bytes.
void HttpFetch::readyToSend() {
    guarded([&] {
        if (phase_ != Phase::Send || sending_ || sent_ >= request_.size()) return;
        sendMore();
    });
}

void HttpFetch::received(std::string_view bytes) {
    guarded([&] {
        // Bytes are accepted while the request is still being sent, since a server may answer
        // before the whole request is out.
        if (phase_ != Phase::Send && phase_ != Phase::Receive) return;
        restartDeadline();
        reader_->feed(bytes);
        // A server that has sent the whole answer and keeps the connection open has finished.
        if (reader_->complete()) endHop();
    });
}

void HttpFetch::peerClosed() {
    guarded([&] {
        // Over TLS, a close before the Receive phase means the handshake never completed.
        if (target_.secure && phase_ != Phase::Receive)
            throw ESockError(std::string(kSecureFailed) + "it was closed");
        if (phase_ != Phase::Send && phase_ != Phase::Receive) return;
        // Tells the reader that no more bytes will come before the answer is ended.
        reader_->finish();
        endHop();
    });
}

// The hop's answer is kept whatever follows: after too many redirects, Body holds the last.
void HttpFetch::endHop() {
    const int status = reader_->status();
    // Kept before the redirect check, so each hop's answer reaches the exchange in turn.
    keepAnswer();
    if (isRedirect(status)) {
        const std::string location = reader_->field("Location");
        if (isWebLocation(location)) {
            // hop_ counts the redirects followed. At kMaxRedirects the next redirect fails, and
            // the last redirect's answer stays kept.
            if (hop_ == kMaxRedirects) throw ESockError("Too many redirects");
            target_ = target_.resolve(location);
            ++hop_;
            // Close is queued ahead of startHop's RestartDeadline and LookUp, so the old
            // connection ends before the new hop begins.
            push(Close{});
            return startHop();
        }
    }
    phase_ = Phase::Done;
    // Statuses up to 298 count as success. A redirect without a web Location also finishes here,
    // with its own status.
    push(Finished{status < 299});
}

void HttpFetch::socketError(int error) {
    guarded([&] { throw ESockError(socketErrorMessage(error)); });
}

void HttpFetch::deadlinePassed() {
    guarded([&] { throw ESockError(timeOutMessage(phase_, limits_.timeOutMs)); });
}

void HttpFetch::tlsReady() {
    guarded([&] {
        if (phase_ != Phase::Handshake) return;
        // The request is sent as soon as the handshake completes, and the deadline restarts for
        // it.
        phase_ = Phase::Receive;
        restartDeadline();
        sendMore();
    });
}

// A certificate that fails ends the fetch: nothing is sent, and there is no second try
// without TLS.
void HttpFetch::tlsRefused(const std::vector<std::string>& reasons) {
    guarded([&] {
        std::string joined;
        for (const std::string& reason : reasons) {
            if (!joined.empty()) joined += "; ";
            joined += reason;
        }
        throw ESockError("The ladder site's certificate was refused: " + joined);
    });
}

void HttpFetch::tlsFailed(std::string_view reason) {
    guarded([&] {
        // Only a failure during the handshake is worded as a secure-connection failure; later
        // failures carry the reason alone.
        if (phase_ == Phase::Handshake) throw ESockError(kSecureFailed + std::string(reason));
        throw ESockError(std::string(reason));
    });
}

void HttpFetch::tlsNotStarted(std::string_view reason) {
    guarded([&] { throw ESockError(std::string(reason)); });
}

void HttpFetch::tlsUnavailable() {
    guarded([&] { throw ESockError("HTTP Secure Socket is not supported"); });
}

void HttpFetch::tlsWrote() {
    // TLS writes count as progress for the time limit.
    guarded([&] { restartDeadline(); });
}

void HttpFetch::abort() {
    guarded([&] { throw EAbort("The exchange was abandoned"); });
}

void HttpFetch::raise(std::exception_ptr failure) {
    // A driver's own exception takes the same path as any input that throws.
    guarded([&] { std::rethrow_exception(failure); });
}

// An answer whose body had begun is kept as far as it came.
void HttpFetch::fail(std::exception_ptr failure) {
    if (phase_ == Phase::Done) return;
    // The answer is kept only if its body had begun and this hop's answer was not kept already, so
    // a partial body is handed out once.
    if (reader_ && reader_->inBody() && !kept_) keepAnswer();
    phase_ = Phase::Done;
    push(Failed{std::move(failure)});
}

// The body moves into the answer it is handed out with: it is never copied.
void HttpFetch::keepAnswer() {
    // takeBody moves the body out of the reader, and the shared pointer lets the answer be passed
    // on without copying it.
    push(Keep{{reader_->status(), reader_->header(),
               std::make_shared<const std::string>(reader_->takeBody())}});
    kept_ = true;
}

void HttpFetch::restartDeadline() {
    // A limit of zero or less queues no deadline actions at all.
    if (limits_.timeOutMs > 0) push(RestartDeadline{limits_.timeOutMs});
}
