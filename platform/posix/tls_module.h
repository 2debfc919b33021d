#pragma once

#include <memory>
#include <string>

#include "core/http/tls_session.h"

// TLS lives in a module of its own (skorvik_tls), loaded on the first https hop: a start-up
// and every plain query go without OpenSSL.
//
// A new session for `host` (ASCII, as OpenSslSession takes it); none when the module cannot be
// loaded, which the fetch tells as a platform without TLS. Throws TlsSession::Error when the
// session cannot start.
std::unique_ptr<TlsSession> OpenTlsSession(const std::string& host);

// What the module exports; the number follows any change of TlsSession or of this function.
extern "C" {
using OpenTlsSessionFunction = TlsSession* (*)(const char* host);
}
#define SKORVIK_OPEN_TLS_SESSION "skorvik_open_tls_session_1"
