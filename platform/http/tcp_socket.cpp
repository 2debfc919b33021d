#include "platform/http/tcp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <cerrno>
#include <cstring>

namespace {

socklen_t fillAddress(const QHostAddress& address, quint16 port, sockaddr_storage& storage) {
    std::memset(&storage, 0, sizeof storage);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        sockaddr_in in4{};
        in4.sin_family = AF_INET;
        in4.sin_port = htons(port);
        in4.sin_addr.s_addr = htonl(address.toIPv4Address());
        std::memcpy(&storage, &in4, sizeof in4);
        return sizeof in4;
    }
    sockaddr_in6 in6{};
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(port);
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    std::memcpy(&in6.sin6_addr, bytes.c, sizeof bytes.c);
    std::memcpy(&storage, &in6, sizeof in6);
    return sizeof in6;
}

}  // namespace

TcpSocket::~TcpSocket() { close(); }

void TcpSocket::close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int TcpSocket::release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int TcpSocket::startConnect(const QHostAddress& address, quint16 port) {
    close();
    sockaddr_storage storage;
    const socklen_t length = fillAddress(address, port, storage);
    fd_ = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return errno;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&storage), length) == 0 ||
        errno == EINPROGRESS)
        return 0;
    return errno;
}

int TcpSocket::connectResult() const {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

// MSG_NOSIGNAL: a server that has gone away must give EPIPE here, not kill the process.
TcpSocket::Transfer TcpSocket::send(QByteArrayView bytes) {
    const ssize_t sent = ::send(fd_, bytes.data(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
    if (sent < 0) return {0, errno};
    return {sent, 0};
}

TcpSocket::Transfer TcpSocket::receive(char* buffer, qsizetype capacity) {
    const ssize_t received = ::recv(fd_, buffer, static_cast<size_t>(capacity), 0);
    if (received < 0) return {0, errno};
    return {received, 0};
}
