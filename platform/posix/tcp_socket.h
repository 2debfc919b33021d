#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class SocketAddress;

// A non-blocking TCP socket over the POSIX calls. Unlike QTcpSocket it tells a reset
// connection from a clean end of stream. Every call reports failure as an errno value.
class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Creates the socket and starts connecting; 0 once the attempt is under way.
    int startConnect(const SocketAddress& address, std::uint16_t port);
    // The outcome of the attempt once the socket turns writable; 0 when connected.
    int connectResult() const;

    struct Transfer {
        std::size_t bytes = 0;  // moved; 0 from receive() means the server closed
        int error = 0;          // 0, or an errno; EAGAIN means "wait for the notifier"
    };
    Transfer send(std::string_view bytes);
    Transfer receive(char* buffer, std::size_t capacity);

    int descriptor() const noexcept { return fd_; }
    // Hands the connected descriptor over to a new owner; this socket is closed afterwards.
    int release() noexcept;
    void close() noexcept;

private:
    int fd_ = -1;
};
