// The one function the module skorvik_tls exports.
#include <type_traits>

#include "platform/posix/openssl_session.h"
#include "platform/posix/tls_module.h"

// extern "C" with default visibility lets dlsym find it under the plain name
// SKORVIK_OPEN_TLS_SESSION.
extern "C" __attribute__((visibility("default"))) TlsSession* skorvik_open_tls_session_1(
    const char* host) {
    return new OpenSslSession(host);
}

// Fails the build if this signature drifts from the type the loader casts to.
static_assert(std::is_same_v<decltype(&skorvik_open_tls_session_1), OpenTlsSessionFunction>);
