#pragma once

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QTimer>
#include <exception>
#include <memory>

#include "platform/http/host_lookup.h"
#include "platform/http/http_url.h"
#include "platform/http/response_reader.h"
#include "platform/http/socket_address.h"
#include "platform/http/tcp_socket.h"
#include "platform/http/tls_channel.h"

class QSocketNotifier;

// One request and its answer over one new connection: resolve, connect, send, read until
// the server closes. For an https address the connection is handed to a TLS channel once it
// stands (Qt's TLS backend, in a module loaded on the first such hop), which checks the certificate
// chain against the system's trust store and the host name against the certificate before the same
// request goes out. run() waits in a nested event loop woken only by the lookup, the socket
// notifiers and the deadline, so a silent server costs no CPU. An abandoned lookup is left to
// finish on its own thread: the exchange does not wait for it.
//
// Every step runs inside a Qt slot. Qt's libraries here carry no exception tables, so no
// step lets an exception leave it: the failure is parked and run() raises it after the
// nested loop has returned.
class HttpExchange : public QObject {
public:
    struct Limits {
        int timeOutMs = 0;  // 0 or less: wait without limit
        qint64 maxBodySize = 0;
    };

    HttpExchange(HttpUrl target, Limits limits);
    ~HttpExchange() override;

    // Throws ESockError when the exchange fails, EAbort after abort().
    void run();
    void abort();

    const HttpResponseReader& answer() const noexcept { return reader_; }

    // Where the exchange stands; a time-out names the step that waited too long.
    enum class Phase { Lookup, Connect, Handshake, Send, Receive, Done };

private:
    void onLookedUp(const QList<SocketAddress>& addresses);
    void connectNext();
    void onWritable();
    void onConnected();
    void sendMore();
    void onReadable();
    void onDeadline();

    void startTls();
    void onEncrypted();
    void onTlsReadable();
    void onTlsRefused(const QStringList& reasons);
    void onTlsFailed(const QString& reason);
    void onTlsClosed();

    void watchSocket();
    void dropSocket();
    void restartDeadline();
    void end();
    void fail(std::exception_ptr failure);
    template <class Step>
    void guarded(Step step);

    HttpUrl target_;
    Limits limits_;
    HttpResponseReader reader_;
    QByteArray request_;
    qsizetype sent_ = 0;
    QList<SocketAddress> addresses_;
    qsizetype nextAddress_ = 0;
    bool connectionFailed_ = false;  // some address refused or was given up on
    int lastConnectError_ = 0;
    TcpSocket socket_;
    std::unique_ptr<QSocketNotifier> readable_;
    std::unique_ptr<QSocketNotifier> writable_;
    std::unique_ptr<TlsChannel> tls_;  // owns the connection once it is handed over
    QByteArray buffer_;
    QTimer deadline_;
    QEventLoop loop_;
    std::unique_ptr<HostLookup> lookup_;
    Phase phase_ = Phase::Lookup;
    std::exception_ptr failure_;
};
