/*
 * Runs the server's one exchange on a thread of its own. The constructor loads the localhost
 * certificate and key into a TLS context, gets a listener from ListenOnLoopback, and starts Serve.
 * Serve waits for one connection, does the handshake and passes the session to Answer. Answer
 * reads until the request headers end, writes the answer in pieces and then sends the TLS close.
 * The destructor joins the thread before closing the listener, so it waits for the exchange, or
 * its time-outs, to end.
 */
#include "support/tls/closing_tls_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "support/loopback_listener.h"

namespace {

constexpr int kWaitMs = 10'000;

}  // namespace

// Members are set in declaration order, so port_ holds its default before ListenOnLoopback is
// given it.
ClosingTlsServer::ClosingTlsServer(std::string answer, int pieces)
    : context_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free),
      answer_(std::move(answer)),
      pieces_(pieces),
      listener_(ListenOnLoopback(1, port_)) {
    EXPECT_EQ(SSL_CTX_use_certificate_chain_file(context_.get(), TLS_RUN "/localhost.pem"), 1);
    EXPECT_EQ(
        SSL_CTX_use_PrivateKey_file(context_.get(), TLS_RUN "/localhost.key", SSL_FILETYPE_PEM), 1);
    // Started last, once the context, answer and listener are ready for Serve.
    thread_ = std::thread([this] { Serve(); });
}

ClosingTlsServer::~ClosingTlsServer() {
    thread_.join();
    close(listener_);
}

void ClosingTlsServer::Serve() const {
    pollfd waiting = {listener_, POLLIN, 0};
    // Only 1 means a client is waiting: 0 is the 10 s time-out and -1 an error, and both leave
    // without a connection.
    if (poll(&waiting, 1, kWaitMs) != 1) return;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    // kWaitMs 10'000 gives {10, 0}, so a client that stops reading or writing makes SSL_read or
    // SSL_write fail instead of blocking.
    const timeval limit = {kWaitMs / 1000, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(context_.get());
    SSL_set_fd(ssl, connection);
    if (SSL_accept(ssl) == 1) Answer(ssl);
    // SSL_set_fd does not hand the socket to the session, so it is closed here after the session
    // is freed.
    SSL_free(ssl);
    close(connection);
}

void ClosingTlsServer::Answer(SSL* ssl) const {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int got = SSL_read(ssl, buffer, sizeof buffer);
        // A close, an error or the receive time-out before the blank line ends the exchange
        // without an answer.
        if (got <= 0) return;
        request.append(buffer, std::size_t(got));
    }
    // With a 10-byte answer in 3 pieces the size is 10/3+1 = 4, giving 0–4, 4–8 and 8–10. The +1
    // makes pieces × size cover the whole answer. With 2 bytes in 5 pieces, pieces 2 to 4 are
    // empty and skipped, but each still waits its 100 ms.
    const std::size_t size = answer_.size() / std::size_t(pieces_) + 1;
    for (int piece = 0; piece < pieces_; ++piece) {
        if (piece > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::size_t from = std::min(answer_.size(), std::size_t(piece) * size);
        const std::size_t length = std::min(size, answer_.size() - from);
        // A failed write returns before SSL_shutdown, so no TLS close is sent.
        if (length > 0 && SSL_write(ssl, answer_.data() + from, int(length)) <= 0) return;
    }
    SSL_shutdown(ssl);
}
