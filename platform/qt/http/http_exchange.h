#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/http/http_fetch.h"
#include "platform/posix/socket_address.h"
#include "platform/posix/tcp_socket.h"
#include "platform/qt/http/host_lookup.h"
#include "platform/qt/http/tls_channel.h"

class QSocketNotifier;

// Runs one HttpFetch under Qt's event loop: the lookup's queued answer, socket notifiers on a
// non-blocking POSIX socket, a precise timer for the deadline, and for https a TLS channel
// (Qt's TLS backend, in a module loaded on the first such hop). run() waits in a nested event
// loop woken only by these, so a silent server costs no CPU. An abandoned lookup is left to
// finish on its own thread: the exchange does not wait for it.
//
// Every step runs inside a Qt slot. Qt's libraries here carry no exception tables, so no
// step lets an exception leave it: the fetch parks the failure, and run() hands it over after
// the nested loop has returned.
class HttpExchange : public QObject {
public:
    struct Result {
        std::optional<HttpFetch::Answer> kept;  // the last answer the fetch kept, if any
        bool success = false;                   // a final answer came with a status below 299
        std::exception_ptr failure;             // ESockError, or EAbort after abort()
    };

    // `fetch` has been started; the exchange carries out its actions until it ends.
    explicit HttpExchange(HttpFetch& fetch);
    ~HttpExchange() override;

    Result run();
    void abort();

private:
    void pump() noexcept;
    void perform(HttpFetch::Action& action);
    void connectTo(std::size_t address, std::uint16_t port);
    void send(std::string_view bytes);
    void startTls(const std::string& host);
    void onWritable();
    void onReadable();
    void watchSocket();
    void dropConnection();
    void end();

    HttpFetch& fetch_;
    std::vector<SocketAddress> addresses_;
    TcpSocket socket_;
    bool connecting_ = false;  // the socket's writability tells the connect's outcome
    std::unique_ptr<QSocketNotifier> readable_;
    std::unique_ptr<QSocketNotifier> writable_;
    std::unique_ptr<TlsChannel> tls_;  // owns the connection once it is handed over
    // Channels of earlier hops: one may be in the middle of its own signal when its hop ends,
    // so it goes only when the next hop's lookup answers, or with the exchange.
    std::vector<std::unique_ptr<TlsChannel>> retiredTls_;
    int tlsSerial_ = 0;               // events of a retired channel are dropped
    std::unique_ptr<char[]> buffer_;  // what one receive brings; never cleared before use
    QTimer deadline_;
    QEventLoop loop_;
    std::unique_ptr<HostLookup> lookup_;
    bool over_ = false;
    Result result_;
};
