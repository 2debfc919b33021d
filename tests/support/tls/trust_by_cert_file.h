#pragma once

#include <cstdlib>

// Trusts the authority the TLS site made (TLS_RUN "/ca.pem"), and nothing else, in the sessions
// of an OpenSSL that reads its default trust paths (SSL_CERT_FILE) when the first session of the
// process starts while it lives. The store is read once a process; ctest runs each case of a
// test in a process of its own.
class TrustTestAuthority {
public:
    TrustTestAuthority() { setenv("SSL_CERT_FILE", TLS_RUN "/ca.pem", 1); }
    ~TrustTestAuthority() { unsetenv("SSL_CERT_FILE"); }
    TrustTestAuthority(const TrustTestAuthority&) = delete;
    TrustTestAuthority& operator=(const TrustTestAuthority&) = delete;
};
