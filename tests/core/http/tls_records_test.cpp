// What a batch of records tells the fetch, over a session that hands back what it is scripted
// to: the handshake's end, the plaintext and the server's close.
#include "core/http/tls_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/error/exception.h"
#include "core/http/http_fetch.h"
#include "core/http/tls_session.h"

namespace {

struct ScriptedSession : TlsSession {
    std::string Start() override { return "hello"; }
    Progress Feed(std::string_view) override { return next; }
    std::string Encrypt(std::string_view plaintext) override { return std::string(plaintext); }
    std::vector<std::string> CertificateProblems() const override { return problems; }

    Progress next;
    std::vector<std::string> problems;
};

// The actions the fetch asks for until it waits, the last Failed's text if any.
std::optional<std::string> DrainedFailure(HttpFetch& fetch) {
    std::optional<std::string> failure;
    while (std::optional<HttpFetch::Action> action = fetch.next()) {
        if (const auto* failed = std::get_if<HttpFetch::Failed>(&*action)) {
            try {
                std::rethrow_exception(failed->failure);
            } catch (const Exception& e) {
                failure = e.Message();
            }
        }
    }
    return failure;
}

// An https fetch whose handshake has just been sent.
void Handshaking(HttpFetch& fetch) {
    fetch.start("https://ladder.example/p", {0, 4096});
    fetch.lookedUp(1);
    fetch.connectResult(0);
    DrainedFailure(fetch);
}

TEST(TlsRecords, TheHandshakeRepliesGoBackAndARefusedCertificateEndsTheFetch) {
    HttpFetch fetch;
    Handshaking(fetch);
    ScriptedSession session;
    session.next = {.toSend = "finished", .handshakeDone = true};
    session.problems = {"The certificate has expired"};
    EXPECT_EQ(TakeReceived(fetch, &session, "server hello"), "finished");
    EXPECT_EQ(DrainedFailure(fetch),
              "The ladder site's certificate was refused: The certificate has expired");
}

// The server's close may come in the batch that ends a hop's redirect: it is that hop's, and the
// next hop, whose lookup has just begun, goes on.
TEST(TlsRecords, ACloseThatEndsARedirectsHopLeavesTheNextHopAlone) {
    HttpFetch fetch;
    Handshaking(fetch);
    ScriptedSession session;
    session.next = {.handshakeDone = true};
    TakeReceived(fetch, &session, "server hello");
    fetch.sent(4096);  // the whole request
    DrainedFailure(fetch);
    session.next = {.plaintext =
                        "HTTP/1.0 302 Found\r\nLocation: https://other.example/\r\n"
                        "Content-Length: 0\r\n\r\n",
                    .closed = true};
    TakeReceived(fetch, &session, "records");
    EXPECT_EQ(DrainedFailure(fetch), std::nullopt);
    EXPECT_EQ(fetch.phase(), HttpFetch::Phase::Lookup);
}

}  // namespace
