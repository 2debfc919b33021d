// The OpenSSL session from its module, alone: driven over a blocking loopback socket against the
// TLS tests' nginx and a server that breaks the handshake. What it refuses and why it fails
// are told in the program's own words, whole.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "core/http/tls_session.h"
#include "platform/posix/tls_module.h"
#include "support/send_all.h"
#include "support/tls/hello_server.h"
#include "support/tls/refusal_texts.h"
#include "support/tls/trust_by_cert_file.h"

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A blocking connection to 127.0.0.1:`port` on which no wait lasts longer than 10 s.
class Connection {
public:
    explicit Connection(int port) : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const timeval limit{10, 0};
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ADD_FAILURE() << "nothing listens on port " << port;
    }
    ~Connection() { close(socket_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Send(const std::string& bytes) const { SendAll(socket_, bytes); }
    // What came next; empty once the server has closed (or a wait ran out).
    std::string Receive() const {
        char buffer[16 * 1024];
        const ssize_t got = recv(socket_, buffer, sizeof buffer, 0);
        return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
    }

private:
    int socket_;
};

// A session for `host` (the module's) and its connection to `port`, handshaken.
struct Handshaken {
    std::unique_ptr<TlsSession> session;
    std::unique_ptr<Connection> connection;
    std::string plaintext;  // what came with the handshake's last bytes
};

Handshaken Handshake(const std::string& host, int port) {
    Handshaken h{OpenTlsSession(host), std::make_unique<Connection>(port), {}};
    if (!h.session) throw std::runtime_error("the TLS module is not beside the test");
    h.connection->Send(h.session->Start());
    for (bool done = false; !done;) {
        const std::string received = h.connection->Receive();
        if (received.empty()) throw std::runtime_error("the server left during the handshake");
        TlsSession::Progress progress = h.session->Feed(received);
        h.connection->Send(progress.toSend);
        h.plaintext += progress.plaintext;
        done = progress.handshakeDone;
    }
    return h;
}

struct PageCase {
    const char* name;
    const char* path;
    std::string page;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

const PageCase kPages[] = {
    {"profile_page", "/index.php?username=Glimmerfang",
     FileBytes(SAMPLE_PAGES "/glimmerfang.html")},
    {"page_of_many_records_without_a_length", "/big.txt", FileBytes(TLS_RUN "/big.txt")},
};

class OpenSslPage : public testing::TestWithParam<PageCase> {};

// A trusted certificate for the host: no problems, the request's records go, the answer comes
// back whole, and the server's close_notify ends the session.
TEST_P(OpenSslPage, ComesOverTheSessionUpToTheServersClose) {
    const TrustTestAuthority trust;
    Handshaken h = Handshake("localhost", TLS_PORT);
    EXPECT_EQ(h.session->CertificateProblems(), told::Problems());
    h.connection->Send(h.session->Encrypt(std::string("GET ") + GetParam().path +
                                          " HTTP/1.0\r\nHost: localhost\r\n\r\n"));
    std::string answer = h.plaintext;
    bool closed = false;
    while (!closed) {
        const std::string received = h.connection->Receive();
        if (received.empty()) break;
        TlsSession::Progress progress = h.session->Feed(received);
        h.connection->Send(progress.toSend);
        answer += progress.plaintext;
        closed = progress.closed;
    }
    EXPECT_TRUE(closed) << "the connection ended without close_notify";
    const size_t body = answer.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos) << answer.substr(0, 200);
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 200 OK");
    EXPECT_TRUE(answer.substr(body + 4) == GetParam().page) << "the page differs";
}

INSTANTIATE_TEST_SUITE_P(Pages, OpenSslPage, testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    const char* host;
    int port;
    bool trust;
    told::Problems problems;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// nginx's third port picks its certificate by the name the client sends: the stranger's for
// "localhost", the expired one for a client that names no host.
const RefusedCase kRefused[] = {
    {"the_system_store_alone_does_not_know_the_test_authority", "localhost", TLS_PORT, false,
     told::kUnknownAuthority},
    {"certificate_from_an_untrusted_authority_sent_along", "localhost", TLS_STRANGER_PORT, true,
     told::kUntrustedAuthoritySent},
    {"certificate_for_another_host_name", "127.0.0.1", TLS_PORT, true, told::kAnotherHost},
    {"certificate_for_another_host_name_from_an_unknown_authority", "127.0.0.1", TLS_PORT, false,
     told::kAnotherHostFromUnknownAuthority},
    {"certificate_past_its_end_date", "127.0.0.1", TLS_STRANGER_PORT, true, told::kExpired},
};

class OpenSslRefused : public testing::TestWithParam<RefusedCase> {};

// A bad certificate does not stop the handshake; the session tells all that is wrong with it.
TEST_P(OpenSslRefused, CompletesTheHandshakeAndTellsEveryProblem) {
    const RefusedCase& c = GetParam();
    std::optional<TrustTestAuthority> trust;
    if (c.trust) trust.emplace();
    const Handshaken h = Handshake(c.host, c.port);
    EXPECT_EQ(h.session->CertificateProblems(), c.problems);
}

INSTANTIATE_TEST_SUITE_P(Certificates, OpenSslRefused, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
    const char* name;
    std::optional<std::string> hello;  // what a HelloServer answers; none: nginx's plain port
    std::string error;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

const BrokenCase kBroken[] = {
    {"https_port_that_speaks_plain_http", std::nullopt, told::kPlainHttpServer},
    {"garbage_instead_of_a_record", told::kGarbageRecord, told::kGarbage},
};

class OpenSslBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(OpenSslBroken, FailsWithWhatBrokeTheHandshake) {
    const TrustTestAuthority trust;
    std::optional<HelloServer> server;
    if (GetParam().hello) server.emplace(*GetParam().hello);
    try {
        Handshake("localhost", server ? server->port() : TLS_PLAIN_PORT);
        ADD_FAILURE() << "the handshake went through";
    } catch (const TlsSession::Error& error) {
        EXPECT_EQ(error.what(), GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(Handshakes, OpenSslBroken, testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// A record that does not decrypt, once the handshake is done, is told in OpenSSL's words, all of
// them.
TEST(OpenSslRecord, ThatDoesNotDecryptEndsTheSession) {
    const TrustTestAuthority trust;
    Handshaken h = Handshake("localhost", TLS_PORT);
    try {
        h.session->Feed(std::string("\x17\x03\x03\x00\x20", 5) + std::string(32, 'x'));
        ADD_FAILURE() << "the record was taken";
    } catch (const TlsSession::Error& error) {
        EXPECT_STREQ(error.what(),
                     "Error while reading: error:1C800066:Provider routines::cipher operation "
                     "failed, error:0A000119:SSL routines::decryption failed or bad record mac");
    }
}

// The server name a client hello carries; empty when it carries none.
std::string ServerName(const std::string& hello) {
    const auto number = [&](size_t at, size_t size) {
        size_t value = 0;
        for (size_t i = 0; i < size; ++i)
            value = value << 8 | static_cast<unsigned char>(hello.at(at + i));
        return value;
    };
    size_t at = 5 + 4 + 2 + 32;  // the record's header and the message's, version, random
    at += 1 + number(at, 1);     // session id
    at += 2 + number(at, 2);     // cipher suites
    at += 1 + number(at, 1);     // compression methods
    const size_t end = at + 2 + number(at, 2);
    for (at += 2; at < end; at += 4 + number(at + 2, 2)) {
        // server_name: a list of two bytes' length, the name's type, its length, the name
        if (number(at, 2) == 0) return hello.substr(at + 4 + 5, number(at + 4 + 3, 2));
    }
    return {};
}

// A name goes out in the hello, without its final dot; an address does not.
TEST(OpenSslHello, NamesTheHostUnlessItIsAnAddress) {
    const struct {
        const char* host;
        const char* sent;
    } cases[] = {
        {"localhost", "localhost"},
        {"ladder.example.", "ladder.example"},
        {"xn--ldder-jua.example", "xn--ldder-jua.example"},
        {"127.0.0.1", ""},
        {"2001:db8::1", ""},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<TlsSession> session = OpenTlsSession(c.host);
        ASSERT_TRUE(session);
        EXPECT_EQ(ServerName(session->Start()), c.sent) << c.host;
    }
}

}  // namespace
