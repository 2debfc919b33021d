#include "platform/qt/http/http_exchange.h"

#include <QSocketNotifier>

#include "platform/posix/socket_errno.h"

namespace {

constexpr std::size_t kReceiveChunk = 64 * 1024;

using Kind = HttpFetch::Action::Kind;

}  // namespace

HttpExchange::HttpExchange(HttpFetch& fetch) : fetch_(fetch) {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);  // "nothing for 30 seconds" must not come early
    connect(&deadline_, &QTimer::timeout, this, [this] {
        fetch_.deadlinePassed();
        pump();
    });
}

HttpExchange::~HttpExchange() { dropConnection(); }

HttpExchange::Result HttpExchange::run() {
    pump();
    if (!over_) loop_.exec();
    // The application quitting ends every event loop, this one included, before the fetch
    // is over: what arrived so far must not pass for the whole answer.
    if (!over_) abort();
    return std::move(result_);
}

void HttpExchange::abort() {
    fetch_.abort();
    pump();
}

void HttpExchange::pump() noexcept {
    while (!over_) {
        std::optional<HttpFetch::Action> action = fetch_.next();
        if (!action) return;
        try {
            perform(*action);
        } catch (...) {
            fetch_.raise(std::current_exception());
        }
    }
}

void HttpExchange::perform(HttpFetch::Action& action) {
    switch (action.kind) {
        case Kind::LookUp:
            addresses_.clear();
            lookup_ = std::make_unique<HostLookup>(this, action.host,
                                                   [this](std::vector<SocketAddress> found) {
                                                       retiredTls_.clear();
                                                       addresses_ = std::move(found);
                                                       fetch_.lookedUp(addresses_.size());
                                                       pump();
                                                   });
            return;
        case Kind::Connect:
            return connectTo(action.address, action.port);
        case Kind::Watch:
            if (readable_) readable_->setEnabled(action.read);
            if (writable_) writable_->setEnabled(action.write);
            return;
        case Kind::Send:
            return send(action.bytes);
        case Kind::StartTls:
            return startTls(action.host);
        case Kind::Close:
            dropConnection();
            lookup_.reset();
            return;
        case Kind::RestartDeadline:
            deadline_.start(action.ms);
            return;
        case Kind::Keep:
            result_.kept = std::move(action.answer);
            return;
        case Kind::Finished:
            result_.success = action.success;
            return end();
        case Kind::Failed:
            result_.failure = std::move(action.failure);
            return end();
    }
}

void HttpExchange::connectTo(std::size_t address, std::uint16_t port) {
    dropConnection();
    const int error = socket_.startConnect(addresses_.at(address), port);
    if (error != 0) return fetch_.connectResult(windowsSocketsNumber(error));
    connecting_ = true;
    watchSocket();
}

void HttpExchange::send(std::string_view bytes) {
    if (tls_) {
        tls_->write(bytes);
        return fetch_.sent(bytes.size());
    }
    const TcpSocket::Transfer sent = socket_.send(bytes);
    if (sent.error != 0 && !isTransient(sent.error))
        return fetch_.socketError(windowsSocketsNumber(sent.error));
    fetch_.sent(sent.bytes);
}

void HttpExchange::watchSocket() {
    readable_ = std::make_unique<QSocketNotifier>(socket_.descriptor(), QSocketNotifier::Read);
    writable_ = std::make_unique<QSocketNotifier>(socket_.descriptor(), QSocketNotifier::Write);
    readable_->setEnabled(false);
    connect(readable_.get(), &QSocketNotifier::activated, this, [this] { onReadable(); });
    connect(writable_.get(), &QSocketNotifier::activated, this, [this] { onWritable(); });
}

// The notifiers go before the descriptor: Qt must never watch a closed one. A channel in use
// is retired rather than destroyed, and reports nothing more.
void HttpExchange::dropConnection() {
    readable_.reset();
    writable_.reset();
    socket_.close();
    connecting_ = false;
    if (tls_) {
        ++tlsSerial_;
        retiredTls_.push_back(std::move(tls_));
    }
}

void HttpExchange::onWritable() {
    if (connecting_) {
        connecting_ = false;
        fetch_.connectResult(windowsSocketsNumber(socket_.connectResult()));
    } else {
        fetch_.readyToSend();
    }
    pump();
}

void HttpExchange::onReadable() {
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kReceiveChunk);
    const TcpSocket::Transfer received = socket_.receive(buffer_.get(), kReceiveChunk);
    if (received.error != 0) {
        if (isTransient(received.error)) return;
        fetch_.socketError(windowsSocketsNumber(received.error));
    } else if (received.bytes == 0) {
        fetch_.peerClosed();
    } else {
        fetch_.received(std::string_view(buffer_.get(), received.bytes));
    }
    pump();
}

// Our notifiers go first: from here on the TLS channel watches the descriptor and owns it.
// Every event of it comes from a Qt slot; one of a channel that has been let go is dropped.
void HttpExchange::startTls(const std::string& host) {
    const int serial = tlsSerial_;
    const auto live = [this, serial] { return serial == tlsSerial_ && !over_; };
    tls_ = openTlsChannel({
        .encrypted =
            [this, live] {
                if (!live()) return;
                fetch_.tlsReady();
                pump();
            },
        .refused =
            [this, live](const std::vector<std::string>& reasons) {
                if (!live()) return;
                fetch_.tlsRefused(reasons);
                pump();
            },
        .readable =
            [this, live] {
                if (!live()) return;
                fetch_.received(tls_->readAll());
                pump();
            },
        .wrote =
            [this, live] {
                if (!live()) return;
                fetch_.tlsWrote();
                pump();
            },
        .closed =
            [this, live] {
                if (!live()) return;
                if (fetch_.phase() == HttpFetch::Phase::Receive) fetch_.received(tls_->readAll());
                fetch_.peerClosed();
                pump();
            },
        .failed =
            [this, live](const std::string& reason) {
                if (!live()) return;
                fetch_.tlsFailed(reason);
                pump();
            },
    });
    if (!tls_) return fetch_.tlsUnavailable();
    readable_.reset();
    writable_.reset();
    connecting_ = false;
    if (const std::string error = tls_->start(socket_.release(), host); !error.empty())
        fetch_.tlsNotStarted(error);
}

// The connection stays open until the exchange is destroyed, after the result event.
void HttpExchange::end() {
    over_ = true;
    deadline_.stop();
    if (readable_) readable_->setEnabled(false);
    if (writable_) writable_->setEnabled(false);
    loop_.quit();
}
