#pragma once

#include <string>
#include <string_view>

class HttpFetch;
class TlsSession;

// Bytes as they came off a connection: the answer itself, or, with a TLS session, records whose
// outcome (the handshake's end and the certificate's check, the plaintext, the server's close)
// goes to the fetch. Returns what the session has for the server (handshake tokens, alerts), for
// the connection to send before anything else.
std::string TakeReceived(HttpFetch& fetch, TlsSession* tls, std::string_view bytes);
