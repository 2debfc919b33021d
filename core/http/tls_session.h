#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A TLS client session that owns no socket: bytes from the server go in, bytes for the server
// and the server's plaintext come out. Each system has one (Schannel on Windows, OpenSSL on
// Linux); the connection that drives it is the only one that sees its records. The server's
// certificate is checked after the handshake, before a byte of the request is encrypted.
//
// Every failure throws TlsSession::Error with a text that names it; the session is unusable
// after.
class TlsSession {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // What one batch of received bytes brought.
    struct Progress {
        std::string toSend{};        // handshake tokens and alerts, for the server in order
        std::string plaintext{};     // the server's data, decrypted
        bool handshakeDone = false;  // the handshake ended with these bytes
        bool closed = false;         // the server ended the session (close_notify)
    };

    virtual ~TlsSession() = default;

    // The client's first handshake message.
    virtual std::string Start() = 0;
    virtual Progress Feed(std::string_view received) = 0;
    // Records for `plaintext`, once the handshake is done.
    virtual std::string Encrypt(std::string_view plaintext) = 0;
    // Why the server's certificate is not to be trusted for the host, in the order they are
    // told; empty when it is.
    virtual std::vector<std::string> CertificateProblems() const = 0;
};
