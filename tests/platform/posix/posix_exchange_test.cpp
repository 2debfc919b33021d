// One exchange on POSIX sockets against servers of the test's own on loopback: the connection
// tries the next address after a refusal, resumes a short send, takes a close as the end of the
// answer and a reset as a socket error, and for https moves its records through the TLS
// session, queuing what the socket does not take.
#include "platform/posix/posix_exchange.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "core/error/exception.h"
#include "support/loopback_listener.h"
#include "support/send_all.h"

namespace {

using Clock = std::chrono::steady_clock;

// A time limit no step on loopback comes near; a program that stalls fails at it.
constexpr int kTimeOutMs = 3'000;

// A driver of the test's own that waits with poll() on what the exchange last told it through
// WaitsChanged(): a change it was not told of leaves it waiting on the wrong descriptors.
class PollExchange : public PosixExchange {
public:
    using PosixExchange::PosixExchange;

    HttpExchange::Result Run(const std::string& url) {
        Begin(url, {kTimeOutMs, 64 << 20});
        while (!Over()) WaitOnce();
        HttpExchange::Result result = Take();
        Idle();
        return result;
    }

private:
    void WaitsChanged() override { waits_ = CurrentWaits(); }
    void RestartDeadline(int ms) override {
        deadline_ = Clock::now() + std::chrono::milliseconds(ms);
    }
    void StopDeadline() override { deadline_.reset(); }

    void WaitOnce() {
        if (!deadline_) return Raise(std::make_exception_ptr(std::logic_error("no time limit")));
        pollfd watched[2]{};
        nfds_t count = 0;
        const short socketEvents = short((waits_.read ? POLLIN : 0) | (waits_.write ? POLLOUT : 0));
        if (waits_.socket >= 0 && socketEvents) watched[count++] = {waits_.socket, socketEvents, 0};
        if (waits_.lookup >= 0) watched[count++] = {waits_.lookup, POLLIN, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - Clock::now());
        // A descriptor that is always ready must not hold off the time limit.
        if (::poll(watched, count, std::max(0, int(left.count()))) == 0 ||
            Clock::now() >= *deadline_)
            return DeadlinePassed();
        // One readiness a round: each step may change what is waited on.
        for (nfds_t i = 0; i < count; ++i) {
            const short ready = watched[i].revents;
            if (!ready) continue;
            if (watched[i].fd == waits_.lookup) return LookupWoke();
            if (waits_.write && (ready & (POLLOUT | POLLERR | POLLHUP))) return SocketWritable();
            return SocketReadable();
        }
    }

    Waits waits_;
    std::optional<Clock::time_point> deadline_;
};

// Reads until `marker` has come, `size` bytes have, or the peer is gone; bounded in time.
std::string ReadUntil(int socket, std::string_view marker, std::size_t size = SIZE_MAX) {
    std::string received;
    char chunk[64 * 1024];
    while (received.size() < size) {
        pollfd watched{socket, POLLIN, 0};
        if (::poll(&watched, 1, 5'000) != 1) break;
        const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        const std::size_t from = received.size() - std::min(received.size(), marker.size());
        received.append(chunk, std::size_t(got));
        if (received.find(marker, from) != std::string::npos) break;
    }
    return received;
}

// One connection on 127.0.0.1, served by `script` on a thread of its own.
class Server {
public:
    explicit Server(std::function<void(int client)> script, int receiveBuffer = 0) {
        listener_ = ListenOnLoopback(4, port_);
        if (receiveBuffer)
            ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        thread_ = std::thread([this, script = std::move(script)] {
            pollfd watched{listener_, POLLIN, 0};
            if (::poll(&watched, 1, 5'000) != 1) return;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            script(client);
            ::close(client);
        });
    }
    ~Server() {
        Finish();
        ::close(listener_);
    }
    // Once the script is done, what it recorded may be read.
    void Finish() {
        if (thread_.joinable()) thread_.join();
    }
    int Port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

std::string Body(const HttpExchange::Result& result) {
    return result.kept && result.kept->body ? *result.kept->body : std::string();
}

std::string Failure(const HttpExchange::Result& result) {
    if (!result.failure) return {};
    try {
        std::rethrow_exception(result.failure);
    } catch (const std::exception& e) {
        return e.what();
    }
}

void Reset(int client) {
    const linger abrupt{1, 0};
    ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
}

PosixExchange::Resolver Finds(std::vector<const char*> addresses) {
    return [addresses](const std::string&) {
        std::vector<SocketAddress> found;
        for (const char* address : addresses) found.push_back(*SocketAddress::fromText(address));
        return found;
    };
}

// What the server does after reading the request, and what the exchange ends with.
struct EndCase {
    const char* name;
    std::function<void(int client)> after;
    const char* body;
    const char* failure;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

const EndCase kEnds[] = {
    {"close_ends_the_answer",
     [](int client) { SendAll(client, "HTTP/1.0 200 OK\r\n\r\nthe whole page"); }, "the whole page",
     ""},
    {"close_before_the_announced_length",
     [](int client) { SendAll(client, "HTTP/1.0 200 OK\r\nContent-Length: 90\r\n\r\npart"); },
     "part", "The ladder site closed the connection before the whole page had come"},
    {"reset_is_a_socket_error", Reset, "", "10054: Connection reset by peer"},
};

class AnswerEnd : public testing::TestWithParam<EndCase> {};

TEST_P(AnswerEnd, IsTheServersCloseOrItsReset) {
    const EndCase& c = GetParam();
    std::string request;
    Server server([&](int client) {
        request = ReadUntil(client, "\r\n\r\n");
        c.after(client);
    });
    PollExchange exchange(nullptr);
    const auto result = exchange.Run("http://127.0.0.1:" + std::to_string(server.Port()) + "/p");
    server.Finish();
    EXPECT_EQ(Failure(result), c.failure);
    EXPECT_EQ(Body(result), c.body);
    EXPECT_TRUE(request.starts_with("GET /p HTTP/1.0\r\n")) << request;
}

INSTANTIATE_TEST_SUITE_P(Connection, AnswerEnd, testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// 127.0.0.2 is loopback too, but nothing listens there on the server's port.
TEST(PosixConnection, TriesTheNextAddressAfterARefusal) {
    Server server([](int client) {
        ReadUntil(client, "\r\n\r\n");
        SendAll(client, "HTTP/1.0 200 OK\r\n\r\nreached");
    });
    PollExchange exchange(nullptr, Finds({"127.0.0.2", "127.0.0.1"}));
    const auto result = exchange.Run("http://ladder.test:" + std::to_string(server.Port()) + "/");
    server.Finish();
    EXPECT_EQ(Failure(result), "");
    EXPECT_EQ(Body(result), "reached");
}

// More than the socket's buffers hold, to a server whose window is small: the send is short,
// and the rest goes once the socket takes bytes again.
TEST(PosixConnection, ResumesAShortSend) {
    const std::string path = "/" + std::string(8 << 20, 'p');
    std::string request;
    Server server(
        [&](int client) {
            request = ReadUntil(client, "\r\n\r\n");
            SendAll(client, "HTTP/1.0 200 OK\r\n\r\nall of it");
        },
        4096);
    PollExchange exchange(nullptr);
    const auto result = exchange.Run("http://127.0.0.1:" + std::to_string(server.Port()) + path);
    server.Finish();
    EXPECT_EQ(Failure(result), "");
    EXPECT_EQ(Body(result), "all of it");
    EXPECT_TRUE(request.starts_with("GET " + path + " HTTP/1.0\r\n"));
    EXPECT_TRUE(request.ends_with("\r\n\r\n"));
}

// A TLS session that frames nothing: its first message is a long hello the socket cannot take
// at once, the server's "READY" ends the handshake, and after it bytes pass as they are.
constexpr std::size_t kHelloSize = 8 << 20;

class PlainSession : public TlsSession {
public:
    explicit PlainSession(std::vector<std::string> problems) : problems_(std::move(problems)) {}
    std::string Start() override { return std::string(kHelloSize, 'h'); }
    Progress Feed(std::string_view received) override {
        Progress progress;
        if (shaken_) {
            progress.plaintext = received;
            return progress;
        }
        if (received != "READY") throw Error("not a handshake");
        shaken_ = progress.handshakeDone = true;
        return progress;
    }
    std::string Encrypt(std::string_view plaintext) override { return std::string(plaintext); }
    std::vector<std::string> CertificateProblems() const override { return problems_; }

private:
    std::vector<std::string> problems_;
    bool shaken_ = false;
};

struct TlsCase {
    const char* name;
    PosixExchange::OpenTls openTls;
    bool handshake;  // the server sees the hello and answers it
    const char* body;
    const char* failure;
};

void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.name; }

const TlsCase kTls[] = {
    {"certificate_checks_out",
     [](const std::string&) { return std::make_unique<PlainSession>(std::vector<std::string>{}); },
     true, "secret", ""},
    {"certificate_refused",
     [](const std::string&) {
         return std::make_unique<PlainSession>(std::vector<std::string>{"one", "two"});
     },
     true, "", "The ladder site's certificate was refused: one; two"},
    {"no_tls_here", nullptr, false, "", "HTTP Secure Socket is not supported"},
    {"no_tls_module", [](const std::string&) { return std::unique_ptr<TlsSession>(); }, false, "",
     "HTTP Secure Socket is not supported"},
    {"session_cannot_start",
     [](const std::string&) -> std::unique_ptr<TlsSession> {
         throw TlsSession::Error("no session for you");
     },
     false, "", "no session for you"},
};

class Tls : public testing::TestWithParam<TlsCase> {};

TEST_P(Tls, RecordsPassTheSessionAndTheCertificateDecides) {
    const TlsCase& c = GetParam();
    std::size_t hello = 0;
    std::string request;
    Server server(
        [&](int client) {
            if (!c.handshake) return (void)ReadUntil(client, "never");
            hello = ReadUntil(client, "never", kHelloSize).size();
            SendAll(client, "READY");
            request = ReadUntil(client, "\r\n\r\n");
            if (!request.empty()) SendAll(client, "HTTP/1.0 200 OK\r\n\r\nsecret");
        },
        4096);
    PollExchange exchange(c.openTls);
    const auto result = exchange.Run("https://127.0.0.1:" + std::to_string(server.Port()) + "/");
    server.Finish();
    EXPECT_EQ(Failure(result), c.failure);
    EXPECT_EQ(Body(result), c.body);
    EXPECT_EQ(hello, c.handshake ? kHelloSize : 0);
    // A certificate that does not check out gets no request.
    EXPECT_EQ(request.starts_with("GET / HTTP/1.0\r\n"), *c.body != '\0') << request;
}

INSTANTIATE_TEST_SUITE_P(Connection, Tls, testing::ValuesIn(kTls),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
