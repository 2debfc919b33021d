#pragma once

#include <windows.h>
// The security headers need windows.h before them.
#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A TLS client session on Schannel that owns no socket: bytes from the server go in, bytes for
// the server and the server's plaintext come out. Schannel is told to leave the certificate
// alone (it would accept anything under Wine); CertificateProblems() checks it here, after the
// handshake and before a byte of the request is encrypted.
//
// Every failure throws SchannelError with a text that names it; the session is unusable after.
class SchannelSession {
public:
    struct SchannelError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // What one batch of received bytes brought.
    struct Progress {
        std::string toSend;          // handshake tokens and alerts, for the server in order
        std::string plaintext;       // the server's data, decrypted
        bool handshakeDone = false;  // the handshake ended with these bytes
        bool closed = false;         // the server ended the session (close_notify)
    };

    // Whether Schannel and the certificate functions can be loaded; the first call loads them.
    static bool Available();

    // Schannel's function table once loaded; null when it cannot be.
    static const SecurityFunctionTableW* Schannel();

    // `host` (UTF-8) is the name the server's certificate must carry; it goes out as SNI too.
    // The session calls `functions`, Schannel's own unless a test scripts what they return.
    explicit SchannelSession(const std::string& host,
                             const SecurityFunctionTableW* functions = Schannel());
    ~SchannelSession();
    SchannelSession(const SchannelSession&) = delete;
    SchannelSession& operator=(const SchannelSession&) = delete;

    // The client's first handshake message.
    std::string Start();
    Progress Feed(std::string_view received);
    // Records for `plaintext`, once the handshake is done.
    std::string Encrypt(std::string_view plaintext);
    // Why the server's certificate is not to be trusted for the host; empty when it is.
    std::vector<std::string> CertificateProblems() const;

private:
    void Handshake(Progress& progress);
    void Decrypt(Progress& progress);

    const SecurityFunctionTableW& sspi_;
    std::wstring host_;
    CredHandle credentials_{};
    CtxtHandle context_{};
    bool haveCredentials_ = false;
    bool haveContext_ = false;
    bool open_ = false;    // records can be decrypted
    bool opened_ = false;  // the first handshake is over
    SecPkgContext_StreamSizes sizes_{};
    std::string incoming_;  // received and not yet taken by Schannel
};
