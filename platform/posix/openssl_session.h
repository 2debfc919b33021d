#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/http/tls_session.h"

// A TLS client session on OpenSSL over two memory BIOs, so that the connection that feeds it
// owns the socket and sees every record. The server's chain is checked against OpenSSL's
// default trust paths (SSL_CERT_FILE and SSL_CERT_DIR name another store) and its certificate
// against the host; a certificate that fails does not stop the handshake: what is wrong with
// it is collected and told by CertificateProblems() once the handshake is done, in the words
// and the order the program has always told them in. Failures throw TlsSession::Error.
//
// It lives in the module skorvik_tls (tls_module.h), which links OpenSSL and nothing else.
class OpenSslSession final : public TlsSession {
public:
    // `host` (ASCII: a name outside ASCII in its IDNA form, an IP address without brackets)
    // is what the certificate must name, and a name goes out as SNI.
    explicit OpenSslSession(const std::string& host);
    // OpenSSL calls back with the session's address.
    OpenSslSession(const OpenSslSession&) = delete;
    OpenSslSession& operator=(const OpenSslSession&) = delete;

    std::string Start() override;
    Progress Feed(std::string_view received) override;
    std::string Encrypt(std::string_view plaintext) override;
    std::vector<std::string> CertificateProblems() const override;

private:
    struct Free {
        void operator()(SSL* ssl) const noexcept { SSL_free(ssl); }
    };

    static SSL_CTX* NewContext();
    static SSL_CTX* SharedContext();
    static int Verified(int ok, X509_STORE_CTX* store) noexcept;
    // Takes the handshake as far as the bytes so far allow; true once it is done.
    bool Handshake();
    void Read(Progress& progress);
    // What OpenSSL has written for the server so far.
    std::string Written();

    std::unique_ptr<SSL, Free> ssl_;
    BIO* received_ = nullptr;  // owned by ssl_
    BIO* toSend_ = nullptr;    // owned by ssl_
    bool handshakeDone_ = false;
    bool wrongHost_ = false;
    std::vector<int> chainErrors_;  // X509_V_ERR_* as the chain's check met them
};
