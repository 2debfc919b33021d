/*
 * Runs a TLS client over two memory BIOs: the caller hands in what the socket received and sends
 * out what comes back. Start() begins the handshake and returns the first bytes for the server.
 * Each Feed() adds received bytes, takes the handshake further and, once it is done, reads all
 * plaintext it can. Encrypt() works only after the handshake. Certificate failures never stop the
 * handshake: the Verified callback records them in the session, and CertificateProblems() reports
 * them afterwards.
 */
#include "platform/posix/openssl_session.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <climits>

namespace {

// OpenSSL's queue of errors, each in its own words, oldest first; the queue is left empty.
std::string QueuedErrors() {
    std::string text;
    char buffer[256];
    // ERR_get_error returns 0 once the queue is empty, which ends the loop; each message is cut to
    // the 256-byte buffer.
    while (const unsigned long error = ERR_get_error()) {
        if (!text.empty()) text += ", ";
        ERR_error_string_n(error, buffer, sizeof buffer);
        text += buffer;
    }
    return text;
}

bool IsAddress(const std::string& host) {
    // An in6_addr is large enough for an IPv4 address too, so one buffer serves both attempts.
    in6_addr address;
    return inet_pton(AF_INET, host.c_str(), &address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

// A chain's problem in the words users of the program have always read.
const char* ChainProblem(int error) {
    // Host and IP mismatches never reach here, because Verified records them separately; any code
    // not listed reads "Unknown error".
    switch (error) {
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
            return "The issuer certificate could not be found";
        case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
            return "The certificate signature could not be decrypted";
        case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
            return "The public key in the certificate could not be read";
        case X509_V_ERR_CERT_SIGNATURE_FAILURE:
            return "The signature of the certificate is invalid";
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return "The certificate is not yet valid";
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return "The certificate has expired";
        case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
            return "The certificate's notBefore field contains an invalid time";
        case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
            return "The certificate's notAfter field contains an invalid time";
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
            return "The certificate is self-signed, and untrusted";
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
            return "The root certificate of the certificate chain is self-signed, and untrusted";
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
            return "The issuer certificate of a locally looked up certificate could not be found";
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
            return "No certificates could be verified";
        case X509_V_ERR_CERT_REVOKED:
            return "The certificate has been revoked";
        case X509_V_ERR_INVALID_CA:
            return "One of the CA certificates is invalid";
        case X509_V_ERR_PATH_LENGTH_EXCEEDED:
            return "The basicConstraints path length parameter has been exceeded";
        case X509_V_ERR_INVALID_PURPOSE:
            return "The supplied certificate is unsuitable for this purpose";
        case X509_V_ERR_CERT_UNTRUSTED:
            return "The root CA certificate is not trusted for this purpose";
        case X509_V_ERR_CERT_REJECTED:
            return "The root CA certificate is marked to reject the specified purpose";
        default:
            return "Unknown error";
    }
}

constexpr char kWrongHost[] =
    "The host name did not match any of the valid hosts for this certificate";
constexpr char kNoCertificate[] = "The peer did not present any certificate";

}  // namespace

// A context that checks chains against OpenSSL's default trust paths. Every problem is
// collected and the handshake goes on: the fetch refuses the certificate with all of them,
// before a byte of the request goes.
SSL_CTX* OpenSslSession::NewContext() {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (!context) throw Error("Error creating SSL context (" + QueuedErrors() + ")");
    // A server that offers nothing newer than TLS 1.1 fails the handshake.
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // A store that cannot be read trusts nothing, which the chain's check then tells.
    SSL_CTX_set_default_verify_paths(context);
    // Anything the trust paths left in the error queue would otherwise appear in a later,
    // unrelated message.
    ERR_clear_error();
    // Verified always returns 1, so SSL_VERIFY_PEER collects problems without ending the
    // handshake.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, Verified);
    return context;
}

// Reading the trust store takes tens of milliseconds, so every session of the process shares
// the context that the first one made; each holds its own reference.
SSL_CTX* OpenSslSession::SharedContext() {
    // A function-local static is initialised once, even with several threads; if NewContext
    // throws, the next call tries again.
    static SSL_CTX* const context = NewContext();
    return context;
}

OpenSslSession::OpenSslSession(const std::string& host) {
    ERR_clear_error();
    ssl_.reset(SSL_new(SharedContext()));
    if (!ssl_) throw Error("Error creating SSL session, " + QueuedErrors());
    // Verified finds the session through this pointer, which is why copying is deleted.
    SSL_set_app_data(ssl_.get(), this);
    X509_VERIFY_PARAM* check = SSL_get0_param(ssl_.get());
    bool named;
    if (IsAddress(host)) {
        named = X509_VERIFY_PARAM_set1_ip_asc(check, host.c_str()) == 1;
    } else {
        // A name in the certificate's subject counts as well as its alternative names.
        X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_ALWAYS_CHECK_SUBJECT);
        std::string sni = host;
        // SNI drops a trailing dot ("example.com." goes out as "example.com"), but the certificate
        // is checked against the host exactly as given.
        if (!sni.empty() && sni.back() == '.') sni.pop_back();
        named = X509_VERIFY_PARAM_set1_host(check, host.c_str(), host.size()) == 1 &&
                SSL_set_tlsext_host_name(ssl_.get(), sni.c_str()) == 1;
    }
    if (!named) throw Error("Error creating SSL session, " + QueuedErrors());

    received_ = BIO_new(BIO_s_mem());
    toSend_ = BIO_new(BIO_s_mem());
    if (!received_ || !toSend_) {
        // The session does not own the BIOs until SSL_set_bio, so both are freed here; BIO_free
        // accepts a null pointer.
        BIO_free(received_);
        BIO_free(toSend_);
        throw Error("Error creating SSL session, " + QueuedErrors());
    }
    // Nothing received yet means more to come, never the end.
    BIO_set_mem_eof_return(received_, -1);
    // From here on, freeing ssl_ frees both BIOs.
    SSL_set_bio(ssl_.get(), received_, toSend_);
    // In the client role, the first SSL_do_handshake writes the ClientHello into toSend_.
    SSL_set_connect_state(ssl_.get());
}

int OpenSslSession::Verified(int ok, X509_STORE_CTX* store) noexcept {
    if (ok) return 1;
    auto* ssl =
        static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* self = static_cast<OpenSslSession*>(SSL_get_app_data(ssl));
    const int error = X509_STORE_CTX_get_error(store);
    // A mismatch only sets a flag, so it is reported once however often the check meets it.
    if (error == X509_V_ERR_HOSTNAME_MISMATCH || error == X509_V_ERR_IP_ADDRESS_MISMATCH)
        self->wrongHost_ = true;
    else
        self->chainErrors_.push_back(error);
    return 1;
}

std::string OpenSslSession::Start() {
    Handshake();
    return Written();
}

TlsSession::Progress OpenSslSession::Feed(std::string_view received) {
    ERR_clear_error();
    while (!received.empty()) {
        // BIO_write takes an int, so input larger than INT_MAX goes in several pieces; a memory
        // BIO that takes less than asked counts as a failure.
        const int size = static_cast<int>(std::min<size_t>(received.size(), INT_MAX));
        if (BIO_write(received_, received.data(), size) != size)
            throw Error("Unable to decrypt data: " + QueuedErrors());
        received.remove_prefix(static_cast<size_t>(size));
    }
    Progress progress;
    // The handshake and the read happen in the same call, so application data that arrives with
    // the last handshake flight is returned at once; handshakeDone is true only in the Feed that
    // finishes the handshake.
    if (!handshakeDone_) progress.handshakeDone = Handshake();
    if (handshakeDone_) Read(progress);
    // This picks up whatever the handshake or the read produced for the server.
    progress.toSend = Written();
    return progress;
}

bool OpenSslSession::Handshake() {
    ERR_clear_error();
    const int result = SSL_do_handshake(ssl_.get());
    // The assignment also supplies the return value true.
    if (result == 1) return handshakeDone_ = true;
    const int error = SSL_get_error(ssl_.get(), result);
    // Both mean the handshake needs more received bytes; the next Feed continues it.
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return false;
    throw Error("Error during SSL handshake: " + QueuedErrors());
}

void OpenSslSession::Read(Progress& progress) {
    // 16 KiB is the largest plaintext a single TLS record carries.
    char buffer[16 * 1024];
    for (;;) {
        ERR_clear_error();
        const int got = SSL_read(ssl_.get(), buffer, sizeof buffer);
        if (got > 0) {
            progress.plaintext.append(buffer, static_cast<size_t>(got));
            // The loop keeps reading until OpenSSL has no more complete records.
            continue;
        }
        switch (SSL_get_error(ssl_.get(), got)) {
            case SSL_ERROR_WANT_READ:
            case SSL_ERROR_WANT_WRITE:
                return;
            // The peer sent close_notify.
            case SSL_ERROR_ZERO_RETURN:
                progress.closed = true;
                return;
            default:
                throw Error("Error while reading: " + QueuedErrors());
        }
    }
}

std::string OpenSslSession::Encrypt(std::string_view plaintext) {
    if (!handshakeDone_) throw Error("Unable to write data: the handshake is not done");
    while (!plaintext.empty()) {
        ERR_clear_error();
        const int size = static_cast<int>(std::min<size_t>(plaintext.size(), INT_MAX));
        const int put = SSL_write(ssl_.get(), plaintext.data(), size);
        // Every byte is either taken or the call throws, so Encrypt never returns with part of the
        // data left over.
        if (put <= 0) throw Error("Unable to write data: " + QueuedErrors());
        plaintext.remove_prefix(static_cast<size_t>(put));
    }
    return Written();
}

std::string OpenSslSession::Written() {
    std::string bytes;
    char buffer[16 * 1024];
    // The loop ends when the memory BIO is empty.
    for (int got; (got = BIO_read(toSend_, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(got));
    return bytes;
}

// The host first, then the chain's problems in the order its check met them.
std::vector<std::string> OpenSslSession::CertificateProblems() const {
    std::vector<std::string> problems;
    // Without a peer certificate (for example, before the handshake is done) the host cannot be
    // wrong, so only one of these two messages ever appears.
    if (!SSL_get0_peer_certificate(ssl_.get()))
        problems.emplace_back(kNoCertificate);
    else if (wrongHost_)
        problems.emplace_back(kWrongHost);
    // Repeated codes are kept, once for each time the check reported them.
    for (const int error : chainErrors_) problems.emplace_back(ChainProblem(error));
    return problems;
}
