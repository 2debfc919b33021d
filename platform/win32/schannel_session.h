#pragma once

#include <windows.h>
// The security headers need windows.h before them.
#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/http/tls_session.h"

// The TLS session on Schannel. Schannel is told to leave the certificate alone (it would accept
// anything under Wine); CertificateProblems() checks it here, after the handshake and before a
// byte of the request is encrypted.
class SchannelSession : public TlsSession {
public:
    // Whether Schannel and the certificate functions can be loaded; the first call loads them.
    static bool Available();

    // Schannel's function table once loaded; null when it cannot be.
    static const SecurityFunctionTableW* Schannel();

    // `host` (UTF-8) is the name the server's certificate must carry; it goes out as SNI too.
    // The session calls `functions`, Schannel's own unless a test scripts what they return.
    explicit SchannelSession(const std::string& host,
                             const SecurityFunctionTableW* functions = Schannel());
    ~SchannelSession() override;
    SchannelSession(const SchannelSession&) = delete;
    SchannelSession& operator=(const SchannelSession&) = delete;

    std::string Start() override;
    Progress Feed(std::string_view received) override;
    std::string Encrypt(std::string_view plaintext) override;
    std::vector<std::string> CertificateProblems() const override;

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
