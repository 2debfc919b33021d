#include "platform/http/http_exchange.h"

#include "platform/exception.h"
#include "platform/http/http_request.h"
#include "platform/http/socket_error.h"

#include <QHostInfo>
#include <QSocketNotifier>

#include <cerrno>

namespace {

constexpr qsizetype kReceiveChunk = 64 * 1024;

QString seconds(int ms) {
    const double value = ms / 1000.0;
    return QString::number(value, 'g', 6) + (value == 1.0 ? " second" : " seconds");
}

QString timeOutMessage(bool resolving, bool connecting, int ms) {
    if (resolving) return "Timed out: the ladder site's name was not resolved within " + seconds(ms);
    if (connecting) return "Timed out: the ladder site did not take the connection within " + seconds(ms);
    return "Timed out: the ladder site sent nothing for " + seconds(ms);
}

bool isTransient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

HttpExchange::HttpExchange(HttpUrl target, Limits limits)
    : target_(std::move(target)), limits_(limits), reader_(limits.maxBodySize),
      request_(httpGetRequest(target_)) {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);  // "nothing for 30 seconds" must not come early
    connect(&deadline_, &QTimer::timeout, this, &HttpExchange::onDeadline);
}

HttpExchange::~HttpExchange() {
    if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
    dropSocket();
}

void HttpExchange::run() {
    restartDeadline();
    lookupId_ = QHostInfo::lookupHost(target_.hostName, this, &HttpExchange::onLookedUp);
    if (phase_ != Phase::Done) loop_.exec();
    // The application quitting ends every event loop, this one included, before the exchange
    // is over: what arrived so far must not pass for the whole answer.
    if (phase_ != Phase::Done) abort();
    if (failure_) std::rethrow_exception(failure_);
}

void HttpExchange::abort() {
    if (phase_ != Phase::Done) fail(std::make_exception_ptr(EAbort("The exchange was abandoned")));
}

template <class Step>
void HttpExchange::guarded(Step step) {
    try {
        step();
    } catch (...) {
        fail(std::current_exception());
    }
}

void HttpExchange::onLookedUp(const QHostInfo& info) {
    lookupId_ = -1;
    if (phase_ == Phase::Done) return;
    guarded([&] {
        addresses_ = info.addresses();
        if (info.error() != QHostInfo::NoError || addresses_.isEmpty()) throw ESockError("Null Remote Address");
        restartDeadline();
        connectNext();
    });
}

// Tries the resolved addresses in turn, so that "localhost" reaches a server that listens
// on only one of 127.0.0.1 and ::1.
void HttpExchange::connectNext() {
    phase_ = Phase::Connect;
    while (nextAddress_ < addresses_.size()) {
        dropSocket();
        const int error = socket_.startConnect(addresses_[nextAddress_++], target_.port);
        if (error == 0) {
            watchSocket();
            return;
        }
        connectionFailed_ = connectionFailed_ || isConnectionFailure(error);
        lastConnectError_ = error;
    }
    dropSocket();
    if (connectionFailed_) throw ESockError("Connection Failed");
    throw ESockError(socketErrorMessage(lastConnectError_));
}

void HttpExchange::watchSocket() {
    readable_ = std::make_unique<QSocketNotifier>(socket_.descriptor(), QSocketNotifier::Read);
    writable_ = std::make_unique<QSocketNotifier>(socket_.descriptor(), QSocketNotifier::Write);
    readable_->setEnabled(false);
    connect(readable_.get(), &QSocketNotifier::activated, this, [this] { guarded([this] { onReadable(); }); });
    connect(writable_.get(), &QSocketNotifier::activated, this, [this] { guarded([this] { onWritable(); }); });
}

// The notifiers go before the descriptor: Qt must never watch a closed one.
void HttpExchange::dropSocket() {
    readable_.reset();
    writable_.reset();
    socket_.close();
}

void HttpExchange::onWritable() {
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
    phase_ = Phase::Send;
    readable_->setEnabled(true);
    restartDeadline();
    sendMore();
}

void HttpExchange::sendMore() {
    const TcpSocket::Transfer sent = socket_.send(QByteArrayView(request_).sliced(sent_));
    if (sent.error != 0 && !isTransient(sent.error)) throw ESockError(socketErrorMessage(sent.error));
    sent_ += sent.bytes;
    if (sent.bytes > 0) restartDeadline();
    if (sent_ < request_.size()) return;
    writable_->setEnabled(false);
    phase_ = Phase::Receive;
}

void HttpExchange::onReadable() {
    buffer_.resize(kReceiveChunk);
    const TcpSocket::Transfer received = socket_.receive(buffer_.data(), buffer_.size());
    if (received.error != 0) {
        if (isTransient(received.error)) return;
        throw ESockError(socketErrorMessage(received.error));
    }
    if (received.bytes == 0) {
        reader_.finish();
        return end();
    }
    restartDeadline();
    reader_.feed(QByteArrayView(buffer_).first(received.bytes));
    // A server that has sent the whole answer and keeps the connection open has finished.
    if (reader_.complete()) end();
}

void HttpExchange::onDeadline() {
    fail(std::make_exception_ptr(
        ESockError(timeOutMessage(phase_ == Phase::Lookup, phase_ == Phase::Connect, limits_.timeOutMs))));
}

void HttpExchange::restartDeadline() {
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
    if (phase_ == Phase::Done) return;
    failure_ = std::move(failure);
    end();
}
