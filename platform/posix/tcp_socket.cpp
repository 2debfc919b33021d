/*
 * Owns one descriptor in fd_, which is -1 when there is none, and returns the system's errno as a
 * value instead of throwing. startConnect replaces any earlier socket; connectResult reads the
 * deferred outcome once the socket is writable.
 */
#include "platform/posix/tcp_socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/socket_address.h"

TcpSocket::~TcpSocket() { close(); }

void TcpSocket::close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    // Resetting to -1 makes a second close, or the destructor, do nothing.
    fd_ = -1;
}

int TcpSocket::release() noexcept {
    const int fd = fd_;
    // Once released, the descriptor is no longer closed by this object.
    fd_ = -1;
    return fd;
}

int TcpSocket::startConnect(const SocketAddress& address, std::uint16_t port) {
    close();
    socklen_t length = 0;
    const sockaddr_storage storage = address.withPort(port, length);
    // Non-blocking, so connect returns at once with EINPROGRESS; CLOEXEC keeps the socket out of
    // child processes.
    fd_ = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return errno;
    // An immediate success and EINPROGRESS both give 0; the real outcome comes later from
    // connectResult.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&storage), length) == 0 ||
        errno == EINPROGRESS)
        return 0;
    return errno;
}

int TcpSocket::connectResult() const {
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the connect's deferred failure, for example ECONNREFUSED, or 0 on success.
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

// MSG_NOSIGNAL: a server that has gone away must give EPIPE here, not kill the process.
TcpSocket::Transfer TcpSocket::send(std::string_view bytes) {
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) return {0, errno};
    return {static_cast<std::size_t>(sent), 0};
}

TcpSocket::Transfer TcpSocket::receive(char* buffer, std::size_t capacity) {
    const ssize_t received = ::recv(fd_, buffer, capacity, 0);
    if (received < 0) return {0, errno};
    // Zero bytes with no error means the peer closed the stream cleanly.
    return {static_cast<std::size_t>(received), 0};
}
