#pragma once

#include <QByteArrayView>
#include <QtGlobal>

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
    int startConnect(const SocketAddress& address, quint16 port);
    // The outcome of the attempt once the socket turns writable; 0 when connected.
    int connectResult() const;

    struct Transfer {
        qsizetype bytes = 0;  // moved; 0 from receive() means the server closed
        int error = 0;        // 0, or an errno; EAGAIN means "wait for the notifier"
    };
    Transfer send(QByteArrayView bytes);
    Transfer receive(char* buffer, qsizetype capacity);

    int descriptor() const noexcept { return fd_; }
    // Hands the connected descriptor over to a new owner; this socket is closed afterwards.
    int release() noexcept;
    void close() noexcept;

private:
    int fd_ = -1;
};
