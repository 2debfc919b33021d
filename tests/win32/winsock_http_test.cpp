// The Winsock GET against a scripted server on a thread of this test, under Wine.
#include "platform/win32/winsock_http.h"

#include <gtest/gtest.h>
#include <ws2tcpip.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/error/exception.h"
#include "platform/win32/application.h"

namespace {

// A TCP socket bound to a free port of 127.0.0.1, which it tells through `port`.
SOCKET BoundToLoopback(int& port) {
    SOCKET bound = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return bound;
}

// Accepts one connection on 127.0.0.1, reads the request, then sends `answer` in `pieces`,
// waiting `delayMs` before each, and closes; with `silent` it sends nothing and closes only
// when told to stop.
class ScriptedServer {
public:
    explicit ScriptedServer(std::string answer, int delayMs = 0, bool silent = false,
                            int pieces = 1)
        : answer_(std::move(answer)), delayMs_(delayMs), silent_(silent), pieces_(pieces) {
        listener_ = BoundToLoopback(port_);
        listen(listener_, 1);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedServer() {
        stop_ = true;
        closesocket(listener_);
        if (thread_.joinable()) thread_.join();
    }

    int Port() const { return port_; }
    // What the client sent; waits for the exchange to end.
    std::string Request() {
        if (thread_.joinable()) thread_.join();
        return request_;
    }
    std::string Address(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void Serve() {
        SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) return;
        char buffer[4096];
        while (request_.find("\r\n\r\n") == std::string::npos) {
            const int got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request_.append(buffer, static_cast<std::size_t>(got));
        }
        if (silent_) {
            for (int i = 0; i < 1000 && !stop_; ++i) Sleep(10);
        } else {
            const std::size_t piece = answer_.size() / static_cast<std::size_t>(pieces_) + 1;
            for (std::size_t from = 0; from < answer_.size(); from += piece) {
                Sleep(static_cast<DWORD>(delayMs_));
                const std::string part = answer_.substr(from, piece);
                send(client, part.data(), static_cast<int>(part.size()), 0);
            }
        }
        shutdown(client, SD_SEND);
        closesocket(client);
    }

    std::string answer_;
    int delayMs_;
    bool silent_;
    int pieces_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::string request_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class WinsockHttpTest : public testing::Test {
protected:
    Application application_{"Skorvik v.0.1"};
    WinsockHttp http_;
};

TEST_F(WinsockHttpTest, GetSendsTheRequestLinesAndReturnsTheBodyUnchanged) {
    ScriptedServer server(
        "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\nline\nCR LF\r\n\x01\xFF");
    const std::string body = http_.Get(server.Address("/index.php?username=Foo"));
    EXPECT_EQ(body, "line\nCR LF\r\n\x01\xFF");
    EXPECT_EQ(http_.Status(), 404);
    EXPECT_FALSE(http_.Busy());
    const std::string request = server.Request();
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET /index.php?username=Foo HTTP/1.0");
    EXPECT_NE(request.find("\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"),
              std::string::npos);
}

TEST_F(WinsockHttpTest, ARefusedConnectionIsConnectionFailed) {
    int port = 0;
    closesocket(BoundToLoopback(port));  // nothing listens there now
    try {
        http_.Get("http://127.0.0.1:" + std::to_string(port) + "/");
        FAIL() << "no error";
    } catch (const ESockError& error) {
        EXPECT_EQ(error.Message(), "Connection Failed");
    }
    EXPECT_FALSE(http_.Busy());
}

// A timer of the window keeps ticking while the GET waits, and a second GET from a handler
// run inside that wait is refused without disturbing the first.
TEST_F(WinsockHttpTest, TheWaitKeepsMessagesFlowingAndRefusesANestedGet) {
    ScriptedServer server("HTTP/1.0 200 OK\r\n\r\nfirst", 400);
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    static int ticks = 0;
    static WinsockHttp* nested = nullptr;
    static std::string nestedError;
    ticks = 0;
    nested = &http_;
    nestedError.clear();
    SetTimer(window, 7, 20, [](HWND, UINT, UINT_PTR, DWORD) {
        if (++ticks != 3) return;
        try {
            nested->Get("http://127.0.0.1:9/");
        } catch (const ESockError& error) {
            nestedError = error.Message();
        }
    });
    EXPECT_EQ(http_.Get(server.Address("/")), "first");
    KillTimer(window, 7);
    DestroyWindow(window);
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(nestedError, "Already connected");
}

// The limit is for silence, not for the whole answer: each piece starts it again.
TEST_F(WinsockHttpTest, AnAnswerThatTricklesInLongerThanTheLimitArrivesWhole) {
    const std::string body(600, 'x');
    ScriptedServer server("HTTP/1.0 200 OK\r\n\r\n" + body, 150, false, 6);
    http_.TimeOutMs = 400;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(http_.Get(server.Address("/")), body);
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
}

TEST_F(WinsockHttpTest, ASilentServerRunsIntoTheTimeLimit) {
    ScriptedServer server("", 0, true);
    http_.TimeOutMs = 300;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(http_.Get(server.Address("/")), ESockError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(http_.Busy());
}

}  // namespace
