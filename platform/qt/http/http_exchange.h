#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/http/http_exchange.h"
#include "platform/posix/socket_address.h"
#include "platform/posix/tcp_socket.h"
#include "platform/qt/http/host_lookup.h"
#include "platform/qt/http/tls_channel.h"

class QSocketNotifier;

// The steps of the core's HttpExchange under Qt's event loop: the lookup's queued answer,
// socket notifiers on a non-blocking POSIX socket, a precise timer for the deadline, and for
// https a TLS channel (Qt's TLS backend, in a module loaded on the first such hop). run()
// waits in a nested event loop woken only by these, so a silent server costs no CPU. An
// abandoned lookup is left to finish on its own thread: the exchange does not wait for it.
//
// Every step runs inside a Qt slot. Qt's libraries here carry no exception tables, so no
// step lets an exception leave it: the fetch parks the failure, and run() hands it over after
// the nested loop has returned.
class QtExchange : public QObject, private ExchangeSteps {
public:
    QtExchange();
    ~QtExchange() override;

    // Starts the GET of `url` and takes its first steps; throws ESockError "Already connected"
    // while one has not been let go with idle(), and for an address that cannot be fetched.
    void begin(std::string_view url, HttpFetch::Limits limits) { exchange_.Begin(url, limits); }
    // Carries out the begun GET's steps until it ends.
    HttpExchange::Result run();
    void abort();
    // The Get is over, its result event included.
    void idle() noexcept { exchange_.Idle(); }
    bool busy() const noexcept { return exchange_.Busy(); }

private:
    void LookUp(const std::string& host) override;
    void Connect(std::size_t address, std::uint16_t port) override;
    void Watch(bool read, bool write) override;
    void Send(std::string_view bytes) override;
    void StartTls(const std::string& host) override;
    void Close() override;
    void RestartDeadline(int ms) override;
    void StopDeadline() override;

    HttpFetch& fetch() noexcept { return exchange_.Fetch(); }
    void pump() noexcept;
    void onWritable();
    void onReadable();
    void watchSocket();
    void dropConnection();
    void end();

    HttpExchange exchange_;
    std::vector<SocketAddress> addresses_;
    TcpSocket socket_;
    bool connecting_ = false;  // the socket's writability tells the connect's outcome
    std::unique_ptr<QSocketNotifier> readable_;
    std::unique_ptr<QSocketNotifier> writable_;
    std::unique_ptr<TlsChannel> tls_;  // owns the connection once it is handed over
    // Channels of earlier hops: one may be in the middle of its own signal when its hop ends,
    // so it goes only when the next hop's lookup answers, or once the Get's loop has returned.
    std::vector<std::unique_ptr<TlsChannel>> retiredTls_;
    int tlsSerial_ = 0;               // events of a retired channel are dropped
    std::unique_ptr<char[]> buffer_;  // what one receive brings; never cleared before use
    QTimer deadline_;
    QEventLoop loop_;
    std::unique_ptr<HostLookup> lookup_;
};
