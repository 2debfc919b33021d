#include "platform/posix/posix_connection.h"

#include "core/http/tls_records.h"
#include "platform/posix/socket_errno.h"

namespace {

constexpr std::size_t kReceiveChunk = 64 * 1024;

}  // namespace

PosixConnection::PosixConnection(HttpFetch& fetch, OpenTls openTls)
    : fetch_(fetch), openTls_(std::move(openTls)) {}

PosixConnection::~PosixConnection() = default;

void PosixConnection::SetAddresses(std::vector<SocketAddress> addresses) {
    addresses_ = std::move(addresses);
}

void PosixConnection::Connect(std::size_t address, std::uint16_t port) {
    Drop();
    const int error = socket_.startConnect(addresses_.at(address), port);
    if (error != 0) {
        socket_.close();
        return fetch_.connectResult(windowsSocketsNumber(error));
    }
    connecting_ = true;
}

void PosixConnection::Watch(bool read, bool write) {
    read_ = read;
    write_ = write;
}

// Until the connect has an outcome only writability tells anything. Under TLS the session
// reads whatever comes, and writes while records wait.
bool PosixConnection::WantsRead() const noexcept {
    if (Descriptor() < 0 || connecting_) return false;
    return tls_ ? true : read_;
}

bool PosixConnection::WantsWrite() const noexcept {
    if (Descriptor() < 0) return false;
    if (connecting_) return true;
    return tls_ ? !outgoing_.empty() : write_;
}

void PosixConnection::Send(std::string_view bytes) {
    if (tls_) {
        try {
            Queue(tls_->Encrypt(bytes));
        } catch (const TlsSession::Error& error) {
            return fetch_.tlsFailed(error.what());
        }
        return fetch_.sent(bytes.size());
    }
    const TcpSocket::Transfer sent = socket_.send(bytes);
    if (sent.error != 0 && !isTransient(sent.error))
        return fetch_.socketError(windowsSocketsNumber(sent.error));
    fetch_.sent(sent.bytes);
}

// The connection stands; from here on every byte either way passes the TLS session.
void PosixConnection::StartTls(const std::string& host) {
    try {
        tls_ = openTls_ ? openTls_(host) : nullptr;
        if (!tls_) return fetch_.tlsUnavailable();
        Queue(tls_->Start());
    } catch (const TlsSession::Error& error) {
        tls_.reset();
        fetch_.tlsNotStarted(error.what());
    }
}

void PosixConnection::Queue(std::string bytes) {
    outgoing_ += bytes;
    Flush();
}

// What the socket does not take now goes when it turns writable.
void PosixConnection::Flush() {
    while (!outgoing_.empty()) {
        const TcpSocket::Transfer sent = socket_.send(outgoing_);
        if (sent.error != 0) {
            if (!isTransient(sent.error)) fetch_.socketError(windowsSocketsNumber(sent.error));
            return;
        }
        outgoing_.erase(0, sent.bytes);
        fetch_.tlsWrote();
    }
}

void PosixConnection::Drop() {
    socket_.close();
    tls_.reset();
    outgoing_.clear();
    connecting_ = read_ = write_ = false;
}

// Readiness the driver saw before the last step may belong to a socket that step replaced,
// one that is still connecting, say: it is taken only for what is waited for now.
void PosixConnection::Writable() {
    if (!WantsWrite()) return;
    if (connecting_) {
        connecting_ = false;
        return fetch_.connectResult(windowsSocketsNumber(socket_.connectResult()));
    }
    if (tls_) return Flush();
    fetch_.readyToSend();
}

void PosixConnection::Readable() {
    if (!WantsRead()) return;
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kReceiveChunk);
    const TcpSocket::Transfer received = socket_.receive(buffer_.get(), kReceiveChunk);
    if (received.error != 0) {
        if (!isTransient(received.error)) fetch_.socketError(windowsSocketsNumber(received.error));
        return;
    }
    if (received.bytes == 0) return fetch_.peerClosed();
    Take(std::string_view(buffer_.get(), received.bytes));
}

// What the TLS session has for the server goes before anything the fetch sends next.
void PosixConnection::Take(std::string_view bytes) {
    if (std::string reply = TakeReceived(fetch_, tls_.get(), bytes); !reply.empty())
        Queue(std::move(reply));
}
