#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

// An https server on a thread of its own with the test's certificate for localhost. To the one
// connection it takes it sends, once the request has come, `answer` in `pieces` (the last piece
// with the close right behind it, 100 ms between two) and then closes: the TLS close, then the
// TCP one. No Content-Length tells the end. It waits at most 10 s for the client at each step.
class ClosingTlsServer {
public:
    ClosingTlsServer(std::string answer, int pieces);
    ~ClosingTlsServer();
    ClosingTlsServer(const ClosingTlsServer&) = delete;
    ClosingTlsServer& operator=(const ClosingTlsServer&) = delete;

    int port() const { return port_; }

private:
    void Serve() const;
    void Answer(SSL* ssl) const;

    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_;
    std::string answer_;
    int pieces_;
    int port_ = 0;
    int listener_;
    std::thread thread_;
};
