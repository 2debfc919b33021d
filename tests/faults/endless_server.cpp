/*
 * Serves one never-ending HTTP answer for a test. The constructor binds a loopback listener on the
 * first port in the range that accepts a bind and listen, then starts a thread running serve. That
 * thread takes one connection, reads until the blank line closing the request head, then sends the
 * prefix once and the chunk repeatedly, counting bytes in sent_ and the shared ServedBytes total.
 * Every wait polls in 100 ms steps, so stop_ or the lifetime ends it.
 */
#include "endless_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "support/query_limit.h"

namespace {

constexpr quint16 kFirstPort = 18655;  // 18652-18654 are the TLS tests' nginx
constexpr quint16 kLastPort = 18658;
constexpr auto kLifetime = std::chrono::seconds(60);

// Waits up to 100 ms for `events` on `fd`; true when they came.
bool ready(int fd, short events) {
    pollfd watch{fd, events, 0};
    // A return of 1 is not enough: revents must hold an asked bit, so POLLERR or POLLHUP alone
    // reads as not ready.
    return ::poll(&watch, 1, 100) == 1 && (watch.revents & events) != 0;
}

}  // namespace

EndlessServer::EndlessServer(QByteArray prefix, QByteArray chunk)
    : prefix_(std::move(prefix)), chunk_(std::move(chunk)) {
    // The loop ends at the first port that binds and listens, since listener_ then stops being
    // negative.
    for (quint16 port = kFirstPort; port <= kLastPort && listener_ < 0; ++port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd, 4) == 0) {
            listener_ = fd;
            port_ = port;
        } else {
            ::close(fd);
        }
    }
    if (listener_ < 0) throw std::runtime_error("endless server: no free port in 18655-18658");
    thread_ = std::thread([this] { serve(); });
}

EndlessServer::~EndlessServer() {
    // serve checks stop_ through going() between polls of at most 100 ms, so join need not wait
    // out the 60 second lifetime.
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

QByteArray EndlessServer::hostText() const { return "127.0.0.1:" + QByteArray::number(port_); }

void EndlessServer::serve() {
    const auto end = std::chrono::steady_clock::now() + kLifetime;
    const auto going = [&] { return !stop_ && std::chrono::steady_clock::now() < end; };
    int fd = -1;
    while (going() && fd < 0) {
        if (ready(listener_, POLLIN)) fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (fd < 0) return;
    QByteArray request;
    char buffer[4096];
    while (going() && !request.contains("\r\n\r\n")) {
        if (!ready(fd, POLLIN)) continue;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, got);
    }
    const auto sendAll = [&](const QByteArray& bytes) {
        for (qsizetype at = 0; at < bytes.size();) {
            if (!going()) return false;
            if (!ready(fd, POLLOUT)) continue;
            const ssize_t sent =
                ::send(fd, bytes.data() + at, static_cast<size_t>(bytes.size() - at), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            at += sent;
            sent_ += sent;
            ServedBytes() += sent;
        }
        return true;
    };
    if (sendAll(prefix_)) {
        while (sendAll(chunk_)) {
        }
    }
    ::close(fd);
}
