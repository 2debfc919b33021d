#include "core/http/tls_records.h"

#include <vector>

#include "core/http/http_fetch.h"
#include "core/http/tls_session.h"

std::string TakeReceived(HttpFetch& fetch, TlsSession* tls, std::string_view bytes) {
    if (!tls) {
        fetch.received(bytes);
        return {};
    }
    TlsSession::Progress progress;
    try {
        progress = tls->Feed(bytes);
    } catch (const TlsSession::Error& error) {
        fetch.tlsFailed(error.what());
        return {};
    }
    if (progress.handshakeDone) {
        const std::vector<std::string> problems = tls->CertificateProblems();
        if (problems.empty())
            fetch.tlsReady();
        else
            fetch.tlsRefused(problems);
    }
    if (!progress.plaintext.empty()) fetch.received(progress.plaintext);
    // The answer may have ended its hop with these bytes and the next hop begun: the close that
    // came with them is this connection's, not the next one's.
    if (progress.closed && fetch.phase() != HttpFetch::Phase::Lookup) fetch.peerClosed();
    return std::move(progress.toSend);
}
