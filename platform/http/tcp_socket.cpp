/*
 * Wraps one socket descriptor. startConnect opens a non-blocking socket and begins the connect,
 * connectResult reads its outcome once the socket is writable, send and receive return a byte
 * count or an errno, and release or close ends ownership.
 */
#include "platform/http/tcp_socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/http/socket_address.h"

TcpSocket::~TcpSocket() { close(); }

void TcpSocket::close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int TcpSocket::release() noexcept {
    const int fd = fd_;
    // Resetting fd_ keeps the destructor from closing a descriptor that now belongs to someone
    // else.
    fd_ = -1;
    return fd;
}

int TcpSocket::startConnect(const SocketAddress& address, quint16 port) {
    // Closing first lets the same object try the next address without leaking the previous
    // descriptor.
    close();
    socklen_t length = 0;
    const sockaddr_storage storage = address.withPort(port, length);
    fd_ = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return errno;
    // A non-blocking connect normally reports EINPROGRESS. That counts as started, and the real
    // outcome is read later through SO_ERROR.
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
