#pragma once

#include <QByteArray>
#include <atomic>
#include <thread>

// A server that never finishes its answer: on 127.0.0.1 and the first free port of 18655 to
// 18658 it takes one connection, reads the request, sends `prefix` and then `chunk` again and
// again until the client goes away, the server is destroyed or a minute has passed.
class EndlessServer {
public:
    EndlessServer(QByteArray prefix, QByteArray chunk);
    ~EndlessServer();
    EndlessServer(const EndlessServer&) = delete;
    EndlessServer& operator=(const EndlessServer&) = delete;

    // "127.0.0.1:<port>", the text of a Host line for this server.
    QByteArray hostText() const;
    // Bytes sent so far, the prefix included.
    qint64 bytesSent() const noexcept { return sent_.load(); }

private:
    void serve();

    QByteArray prefix_;
    QByteArray chunk_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> sent_{0};
    std::thread thread_;
};
