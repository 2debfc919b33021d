/*
 * Runs one HTTP GET as a blocking call over a local event loop. run starts the deadline and a host
 * lookup, then queued callbacks move phase_ from lookup through connecting to each resolved
 * address, an optional TLS handshake, sending the request and receiving the answer into reader_.
 * Every socket and TLS event goes through guarded, so a throw becomes the stored failure. fail and
 * end set phase_ to Done, stop the timer and notifiers and quit the loop, after which run rethrows
 * any failure. Each step that makes progress restarts the single-shot deadline, so the limit
 * measures silence rather than the whole exchange.
 */
#include "platform/http/http_exchange.h"

#include <QSocketNotifier>
#include <QStringList>
#include <cerrno>

#include "core/exception.h"
#include "platform/http/http_request.h"
#include "platform/http/socket_error.h"

namespace {

constexpr qsizetype kReceiveChunk = 64 * 1024;

// For example, 30000 gives "30 seconds", 1000 gives "1 second" and 1500 gives "1.5 seconds".
QString seconds(int ms) {
    const double value = ms / 1000.0;
    return QString::number(value, 'g', 6) + (value == 1.0 ? " second" : " seconds");
}

// Names the phase the deadline struck in; Send and Receive share the last wording.
QString timeOutMessage(HttpExchange::Phase phase, int ms) {
    switch (phase) {
        case HttpExchange::Phase::Lookup:
            return "Timed out: the ladder site's name was not resolved within " + seconds(ms);
        case HttpExchange::Phase::Connect:
            return "Timed out: the ladder site did not take the connection within " + seconds(ms);
        case HttpExchange::Phase::Handshake:
            return "Timed out: the ladder site did not set up the secure connection within " +
                   seconds(ms);
        default:
            return "Timed out: the ladder site sent nothing for " + seconds(ms);
    }
}

// These only mean the call should be tried again later, so they neither fail the exchange nor
// count as progress.
bool isTransient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

HttpExchange::HttpExchange(HttpUrl target, Limits limits)
    : target_(std::move(target)),
      limits_(limits),
      reader_(limits.maxBodySize),
      request_(httpGetRequest(target_)) {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);  // "nothing for 30 seconds" must not come early
    connect(&deadline_, &QTimer::timeout, this, &HttpExchange::onDeadline);
}

HttpExchange::~HttpExchange() { dropSocket(); }

void HttpExchange::run() {
    restartDeadline();
    // The answer arrives as a queued call to onLookedUp on this object's thread, once loop_.exec
    // runs.
    lookup_ = std::make_unique<HostLookup>(
        this, target_.hostName, [this](const QList<SocketAddress>& found) { onLookedUp(found); });
    if (phase_ != Phase::Done) loop_.exec();
    // The application quitting ends every event loop, this one included, before the exchange
    // is over: what arrived so far must not pass for the whole answer.
    if (phase_ != Phase::Done) abort();
    // Rethrown here, so errors raised inside slots reach whoever called run.
    if (failure_) std::rethrow_exception(failure_);
}

// Ends the exchange with EAbort, whose message the error display drops; it does nothing once the
// exchange is over.
void HttpExchange::abort() {
    if (phase_ != Phase::Done) fail(std::make_exception_ptr(EAbort("The exchange was abandoned")));
}

// Keeps every exception out of Qt's event dispatch by turning it into the exchange's failure.
template <class Step>
void HttpExchange::guarded(Step step) {
    try {
        step();
    } catch (...) {
        fail(std::current_exception());
    }
}

void HttpExchange::onLookedUp(const QList<SocketAddress>& found) {
    if (phase_ == Phase::Done) return;
    guarded([&] {
        addresses_ = found;
        // No addresses, whether the name failed or resolved to nothing, fails the exchange.
        if (addresses_.isEmpty()) throw ESockError("Null Remote Address");
        restartDeadline();
        connectNext();
    });
}

// Tries the resolved addresses in turn, so that "localhost" reaches a server that listens
// on only one of 127.0.0.1 and ::1.
void HttpExchange::connectNext() {
    phase_ = Phase::Connect;
    // nextAddress_ carries over between calls, so a connect that fails later in onWritable resumes
    // with the following address.
    while (nextAddress_ < addresses_.size()) {
        dropSocket();
        const int error = socket_.startConnect(addresses_[nextAddress_++], target_.port);
        if (error == 0) {
            watchSocket();
            return;
        }
        // Once any address gave an error that isConnectionFailure accepts, the message stays
        // "Connection Failed"; otherwise the last error's own text is reported.
        connectionFailed_ = connectionFailed_ || isConnectionFailure(error);
        lastConnectError_ = error;
    }
    dropSocket();
    if (connectionFailed_) throw ESockError("Connection Failed");
    throw ESockError(socketErrorMessage(lastConnectError_).toStdString());
}

void HttpExchange::watchSocket() {
    // Reading stays off until the connection is made; the write notifier firing is what reports
    // the end of a pending connect.
    readable_ = std::make_unique<QSocketNotifier>(socket_.descriptor(), QSocketNotifier::Read);
    writable_ = std::make_unique<QSocketNotifier>(socket_.descriptor(), QSocketNotifier::Write);
    readable_->setEnabled(false);
    connect(readable_.get(), &QSocketNotifier::activated, this,
            [this] { guarded([this] { onReadable(); }); });
    connect(writable_.get(), &QSocketNotifier::activated, this,
            [this] { guarded([this] { onWritable(); }); });
}

// The notifiers go before the descriptor: Qt must never watch a closed one.
void HttpExchange::dropSocket() {
    readable_.reset();
    writable_.reset();
    socket_.close();
    tls_.reset();
}

void HttpExchange::onWritable() {
    // In the Connect phase, writability means the pending connect ended, well or not; afterwards
    // it means more of the request can go out.
    if (phase_ == Phase::Connect) {
        const int error = socket_.connectResult();
        if (error == 0) return onConnected();
        connectionFailed_ = connectionFailed_ || isConnectionFailure(error);
        lastConnectError_ = error;
        return connectNext();
    }
    sendMore();
}

void HttpExchange::onConnected() {
    if (target_.secure) return startTls();
    phase_ = Phase::Send;
    readable_->setEnabled(true);
    restartDeadline();
    sendMore();
}

void HttpExchange::sendMore() {
    // sent_ counts the bytes already accepted, so a partial send resumes where the last one
    // stopped.
    const TcpSocket::Transfer sent = socket_.send(QByteArrayView(request_).sliced(sent_));
    if (sent.error != 0 && !isTransient(sent.error))
        throw ESockError(socketErrorMessage(sent.error).toStdString());
    sent_ += sent.bytes;
    if (sent.bytes > 0) restartDeadline();
    if (sent_ < request_.size()) return;
    // With the whole request out, write notifications stop and only reading goes on.
    writable_->setEnabled(false);
    phase_ = Phase::Receive;
}

void HttpExchange::onReadable() {
    // buffer_ is reused for every read, sized to one 64 KiB chunk.
    buffer_.resize(kReceiveChunk);
    const TcpSocket::Transfer received = socket_.receive(buffer_.data(), buffer_.size());
    if (received.error != 0) {
        if (isTransient(received.error)) return;
        throw ESockError(socketErrorMessage(received.error).toStdString());
    }
    // Zero bytes means the peer closed: the answer ends here, and reader_.finish runs before end.
    if (received.bytes == 0) {
        reader_.finish();
        return end();
    }
    restartDeadline();
    reader_.feed(QByteArrayView(buffer_).first(received.bytes));
    // A server that has sent the whole answer and keeps the connection open has finished.
    if (reader_.complete()) end();
}

// Fires only after timeOutMs passed with no restart; the message comes from the phase at that
// moment.
void HttpExchange::onDeadline() {
    fail(std::make_exception_ptr(
        ESockError(timeOutMessage(phase_, limits_.timeOutMs).toStdString())));
}

void HttpExchange::restartDeadline() {
    // A limit of zero or less leaves the timer unstarted, so the exchange never times out.
    if (limits_.timeOutMs > 0) deadline_.start(limits_.timeOutMs);
}

// The connection stays open until the exchange is destroyed, after the result event.
void HttpExchange::end() {
    phase_ = Phase::Done;
    deadline_.stop();
    if (readable_) readable_->setEnabled(false);
    if (writable_) writable_->setEnabled(false);
    loop_.quit();
}

void HttpExchange::fail(std::exception_ptr failure) {
    // Only the first failure is kept; later ones, and any after a normal end, are dropped.
    if (phase_ == Phase::Done) return;
    failure_ = std::move(failure);
    end();
}

// Our notifiers go first: from here on the TLS channel watches the descriptor and owns it.
// Every event of it comes from a Qt slot, so each handler runs guarded.
void HttpExchange::startTls() {
    tls_ = openTlsChannel({
        .encrypted = [this] { guarded([this] { onEncrypted(); }); },
        .refused = [this](const QStringList& reasons) { guarded([&] { onTlsRefused(reasons); }); },
        .readable = [this] { guarded([this] { onTlsReadable(); }); },
        .wrote = [this] { restartDeadline(); },
        .closed = [this] { guarded([this] { onTlsClosed(); }); },
        .failed = [this](const QString& reason) { guarded([&] { onTlsFailed(reason); }); },
    });
    // A null channel fails the exchange while our notifiers and socket are still in place.
    if (!tls_) throw ESockError("HTTP Secure Socket is not supported");
    readable_.reset();
    writable_.reset();
    phase_ = Phase::Handshake;
    restartDeadline();
    // The descriptor leaves socket_ for the channel; a non-empty string from start is its failure.
    if (const QString error = tls_->start(socket_.release(), target_.hostName); !error.isEmpty())
        throw ESockError(error.toStdString());
}

// After the handshake the whole request is handed over at once and the phase goes straight to
// Receive; the wrote callback restarts the deadline as data leaves.
void HttpExchange::onEncrypted() {
    if (phase_ == Phase::Done) return;
    phase_ = Phase::Receive;
    restartDeadline();
    tls_->write(request_);
}

// A certificate that fails ends the exchange: nothing is sent, and there is no second try
// without TLS.
void HttpExchange::onTlsRefused(const QStringList& reasons) {
    throw ESockError("The ladder site's certificate was refused: " +
                     reasons.join(QStringLiteral("; ")).toStdString());
}

void HttpExchange::onTlsReadable() {
    if (phase_ == Phase::Done) return;
    restartDeadline();
    reader_.feed(tls_->readAll());
    if (reader_.complete()) end();
}

void HttpExchange::onTlsClosed() {
    if (phase_ == Phase::Done) return;
    // A close before the request went out is a failure; during Receive it ends the answer, after
    // taking any bytes still buffered.
    if (phase_ != Phase::Receive)
        throw ESockError("The secure connection to the ladder site failed: it was closed");
    reader_.feed(tls_->readAll());
    reader_.finish();
    end();
}

void HttpExchange::onTlsFailed(const QString& reason) {
    if (phase_ == Phase::Done) return;
    // During the handshake the reason gets a prefix; later it is reported as it stands.
    if (phase_ == Phase::Handshake)
        throw ESockError("The secure connection to the ladder site failed: " +
                         reason.toStdString());
    throw ESockError(reason.toStdString());
}
