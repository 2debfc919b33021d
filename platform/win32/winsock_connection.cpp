#include "platform/win32/winsock_connection.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <climits>

#include "core/http/tls_records.h"
#include "platform/win32/schannel_session.h"

namespace {

constexpr std::size_t kReceiveChunk = 64 * 1024;

}  // namespace

WinsockConnection::WinsockConnection(HttpFetch& fetch, Select select)
    : fetch_(fetch), select_(std::move(select)) {}

WinsockConnection::~WinsockConnection() { Drop(); }

void WinsockConnection::SetAddresses(std::vector<sockaddr_storage> addresses) {
    addresses_ = std::move(addresses);
}

// Winsock tells of writability once after the connect and then only after a send that would
// block, and of readability only while bytes wait: the events asked for at the connect serve
// the whole hop, and asking again would cost a trip to the system.
void WinsockConnection::Watch(bool, bool) {}

void WinsockConnection::Connect(std::size_t address, std::uint16_t port) {
    Drop();
    sockaddr_storage target = addresses_.at(address);
    int length = sizeof(sockaddr_in);
    if (target.ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(&target)->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    } else {
        reinterpret_cast<sockaddr_in*>(&target)->sin_port = htons(port);
    }
    socket_ = socket(target.ss_family, SOCK_STREAM, IPPROTO_TCP);
    if (socket_ == INVALID_SOCKET) return fetch_.connectResult(WSAGetLastError());
    select_(socket_);
    connecting_ = true;
    if (connect(socket_, reinterpret_cast<sockaddr*>(&target), length) == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK) {
            connecting_ = false;
            fetch_.connectResult(error);
        }
    }
}

void WinsockConnection::Send(std::string_view bytes) {
    if (tls_) {
        try {
            Queue(tls_->Encrypt(bytes));
        } catch (const TlsSession::Error& error) {
            return fetch_.tlsFailed(error.what());
        }
        return fetch_.sent(bytes.size());
    }
    const int sent = send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
    if (sent == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK) return fetch_.socketError(error);
        return fetch_.sent(0);
    }
    fetch_.sent(static_cast<std::size_t>(sent));
}

// The connection stands; from here on every byte either way passes the TLS session.
void WinsockConnection::StartTls(const std::string& host) {
    if (!SchannelSession::Available()) return fetch_.tlsUnavailable();
    try {
        tls_ = std::make_unique<SchannelSession>(host);
        Queue(tls_->Start());
    } catch (const TlsSession::Error& error) {
        tls_.reset();
        fetch_.tlsNotStarted(error.what());
    }
}

void WinsockConnection::Queue(std::string bytes) {
    outgoing_ += bytes;
    Flush();
}

// What the socket does not take now goes at its next FD_WRITE.
void WinsockConnection::Flush() {
    while (!outgoing_.empty()) {
        const int size = static_cast<int>(std::min<std::size_t>(outgoing_.size(), INT_MAX));
        const int sent = send(socket_, outgoing_.data(), size, 0);
        if (sent == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            if (error != WSAEWOULDBLOCK) fetch_.socketError(error);
            return;
        }
        outgoing_.erase(0, static_cast<std::size_t>(sent));
        fetch_.tlsWrote();
    }
}

// One read of the socket: its byte count, 0 at the server's close, -1 for nothing now or an
// error the fetch has been told of.
int WinsockConnection::Receive() {
    if (buffer_.empty()) buffer_.resize(kReceiveChunk);
    const int received = recv(socket_, buffer_.data(), static_cast<int>(buffer_.size()), 0);
    if (received == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK) fetch_.socketError(error);
        return -1;
    }
    if (received > 0) Take(std::string_view(buffer_.data(), static_cast<std::size_t>(received)));
    return received;
}

// What the TLS session has for the server goes before anything the fetch sends next.
void WinsockConnection::Take(std::string_view bytes) {
    if (std::string reply = TakeReceived(fetch_, tls_.get(), bytes); !reply.empty())
        Queue(std::move(reply));
}

void WinsockConnection::Drop() {
    if (socket_ != INVALID_SOCKET) {
        closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }
    tls_.reset();
    outgoing_.clear();
    connecting_ = false;
}

void WinsockConnection::Event(int event, int error) {
    if (!EventOrder) return OnEvent(event, error);
    EventOrder(event, error, [this](int next, int nextError) { OnEvent(next, nextError); });
}

void WinsockConnection::OnEvent(int event, int error) {
    if (socket_ == INVALID_SOCKET) return;
    switch (event) {
        case FD_CONNECT:
            connecting_ = false;
            fetch_.connectResult(error);
            break;
        case FD_WRITE:
            if (error)
                fetch_.socketError(error);
            else if (tls_)
                Flush();
            else if (!connecting_)
                fetch_.readyToSend();
            break;
        case FD_READ:
            if (error)
                fetch_.socketError(error);
            else if (Receive() == 0)
                fetch_.peerClosed();
            break;
        case FD_CLOSE:
            if (error) {
                fetch_.socketError(error);
                break;
            }
            // Whatever is still buffered comes before the end.
            while (Receive() > 0) {
            }
            fetch_.peerClosed();
            break;
        default:
            break;
    }
}
