#include "platform/qt/http/http_exchange.h"

#include <QSocketNotifier>

#include "platform/posix/socket_errno.h"

namespace {

constexpr std::size_t kReceiveChunk = 64 * 1024;

}  // namespace

QtExchange::QtExchange() : exchange_(*this) {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);  // "nothing for 30 seconds" must not come early
    connect(&deadline_, &QTimer::timeout, this, [this] {
        fetch().deadlinePassed();
        pump();
    });
}

QtExchange::~QtExchange() { dropConnection(); }

HttpExchange::Result QtExchange::run() {
    if (!exchange_.Over()) loop_.exec();
    // The application quitting ends every event loop, this one included, before the fetch
    // is over: what arrived so far must not pass for the whole answer.
    if (!exchange_.Over()) abort();
    HttpExchange::Result result = exchange_.Take();
    // The loop has returned, so no channel is inside a signal of its own any more.
    retiredTls_.clear();
    return result;
}

void QtExchange::abort() {
    if (exchange_.Over()) return;
    fetch().abort();
    pump();
}

void QtExchange::pump() noexcept {
    exchange_.Pump();
    if (exchange_.Over()) end();
}

void QtExchange::LookUp(const std::string& host) {
    addresses_.clear();
    lookup_ = std::make_unique<HostLookup>(this, host, [this](std::vector<SocketAddress> found) {
        retiredTls_.clear();
        addresses_ = std::move(found);
        fetch().lookedUp(addresses_.size());
        pump();
    });
}

void QtExchange::Connect(std::size_t address, std::uint16_t port) {
    dropConnection();
    const int error = socket_.startConnect(addresses_.at(address), port);
    if (error != 0) return fetch().connectResult(windowsSocketsNumber(error));
    connecting_ = true;
    watchSocket();
}

void QtExchange::Watch(bool read, bool write) {
    if (readable_) readable_->setEnabled(read);
    if (writable_) writable_->setEnabled(write);
}

void QtExchange::Send(std::string_view bytes) {
    if (tls_) {
        tls_->write(bytes);
        return fetch().sent(bytes.size());
    }
    const TcpSocket::Transfer sent = socket_.send(bytes);
    if (sent.error != 0 && !isTransient(sent.error))
        return fetch().socketError(windowsSocketsNumber(sent.error));
    fetch().sent(sent.bytes);
}

void QtExchange::Close() {
    dropConnection();
    lookup_.reset();
}

void QtExchange::RestartDeadline(int ms) { deadline_.start(ms); }

void QtExchange::StopDeadline() { deadline_.stop(); }

void QtExchange::watchSocket() {
    readable_ = std::make_unique<QSocketNotifier>(socket_.descriptor(), QSocketNotifier::Read);
    writable_ = std::make_unique<QSocketNotifier>(socket_.descriptor(), QSocketNotifier::Write);
    readable_->setEnabled(false);
    connect(readable_.get(), &QSocketNotifier::activated, this, [this] { onReadable(); });
    connect(writable_.get(), &QSocketNotifier::activated, this, [this] { onWritable(); });
}

// The notifiers go before the descriptor: Qt must never watch a closed one. A channel in use
// is retired rather than destroyed, and reports nothing more.
void QtExchange::dropConnection() {
    readable_.reset();
    writable_.reset();
    socket_.close();
    connecting_ = false;
    if (tls_) {
        ++tlsSerial_;
        retiredTls_.push_back(std::move(tls_));
    }
}

void QtExchange::onWritable() {
    if (connecting_) {
        connecting_ = false;
        fetch().connectResult(windowsSocketsNumber(socket_.connectResult()));
    } else {
        fetch().readyToSend();
    }
    pump();
}

void QtExchange::onReadable() {
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kReceiveChunk);
    const TcpSocket::Transfer received = socket_.receive(buffer_.get(), kReceiveChunk);
    if (received.error != 0) {
        if (isTransient(received.error)) return;
        fetch().socketError(windowsSocketsNumber(received.error));
    } else if (received.bytes == 0) {
        fetch().peerClosed();
    } else {
        fetch().received(std::string_view(buffer_.get(), received.bytes));
    }
    pump();
}

// Our notifiers go first: from here on the TLS channel watches the descriptor and owns it.
// Every event of it comes from a Qt slot; one of a channel that has been let go is dropped.
void QtExchange::StartTls(const std::string& host) {
    const int serial = tlsSerial_;
    const auto live = [this, serial] { return serial == tlsSerial_ && !exchange_.Over(); };
    tls_ = openTlsChannel({
        .encrypted =
            [this, live] {
                if (!live()) return;
                fetch().tlsReady();
                pump();
            },
        .refused =
            [this, live](const std::vector<std::string>& reasons) {
                if (!live()) return;
                fetch().tlsRefused(reasons);
                pump();
            },
        .readable =
            [this, live] {
                if (!live()) return;
                fetch().received(tls_->readAll());
                pump();
            },
        .wrote =
            [this, live] {
                if (!live()) return;
                fetch().tlsWrote();
                pump();
            },
        .closed =
            [this, live] {
                if (!live()) return;
                if (fetch().phase() == HttpFetch::Phase::Receive) fetch().received(tls_->readAll());
                fetch().peerClosed();
                pump();
            },
        .failed =
            [this, live](const std::string& reason) {
                if (!live()) return;
                fetch().tlsFailed(reason);
                pump();
            },
    });
    if (!tls_) return fetch().tlsUnavailable();
    readable_.reset();
    writable_.reset();
    connecting_ = false;
    if (const std::string error = tls_->start(socket_.release(), host); !error.empty())
        fetch().tlsNotStarted(error);
}

// The connection stays open until the Get takes the result.
void QtExchange::end() {
    if (readable_) readable_->setEnabled(false);
    if (writable_) writable_->setEnabled(false);
    if (loop_.isRunning()) loop_.quit();
}
