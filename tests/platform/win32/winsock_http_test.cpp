// The Winsock GET with each of its waits, the window's and the console program's, against a
// scripted server on a thread of this test, under Wine.
#include <gtest/gtest.h>
#include <ws2tcpip.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/error/exception.h"
#include "platform/win32/socket_loop_http.h"
#include "support/win32/message_boxes.h"
#include "support/win32/wait_limit.h"
#include "winsock_gets.h"

namespace {

sockaddr_storage Loopback(int family) {
    sockaddr_storage address{};
    address.ss_family = static_cast<ADDRESS_FAMILY>(family);
    if (family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr = in6addr_loopback;
    else
        reinterpret_cast<sockaddr_in*>(&address)->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A TCP socket bound to a free port of the loopback address of `family`, which it tells through
// `port`.
SOCKET BoundToLoopback(int& port, int family = AF_INET) {
    SOCKET bound = socket(family, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_storage address = Loopback(family);
    int length = family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    bind(bound, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                    : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return bound;
}

// Accepts one connection on the loopback address of `family`, reads the request, then sends
// `answer` in `pieces`, waiting `delayMs` before each, and shuts its side; with `silent` it
// sends nothing. Then it waits for the client to close. Every wait of its own ends within
// kWaitMs.
class ScriptedServer {
public:
    explicit ScriptedServer(std::string answer, int delayMs = 0, bool silent = false,
                            int pieces = 1, int family = AF_INET)
        : answer_(std::move(answer)), delayMs_(delayMs), silent_(silent), pieces_(pieces) {
        listener_ = BoundToLoopback(port_, family);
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
    // Whether the server has sent all and shut its side, within kWaitMs.
    bool WaitClosed() const { return WaitFor(closed_, kWaitMs); }
    // Whether the client has closed the connection, within `ms`.
    bool WaitClientGone(DWORD ms) const { return WaitFor(clientGone_, ms); }

private:
    void Serve() {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(listener_, &ready);
        timeval wait{kWaitMs / 1000, 0};
        if (select(0, &ready, nullptr, nullptr, &wait) != 1) return;
        SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) return;
        const DWORD readLimit = kWaitMs;
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&readLimit),
                   sizeof readLimit);
        char buffer[4096];
        while (request_.find("\r\n\r\n") == std::string::npos) {
            const int got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request_.append(buffer, static_cast<std::size_t>(got));
        }
        if (!silent_) {
            const std::size_t piece = answer_.size() / static_cast<std::size_t>(pieces_) + 1;
            for (std::size_t from = 0; from < answer_.size(); from += piece) {
                Sleep(static_cast<DWORD>(delayMs_));
                const std::string part = answer_.substr(from, piece);
                send(client, part.data(), static_cast<int>(part.size()), 0);
            }
            shutdown(client, SD_SEND);
            closed_ = true;
        }
        // Until the client closes, or the read's own limit.
        while (!stop_ && recv(client, buffer, sizeof buffer, 0) > 0) {
        }
        clientGone_ = !stop_;
        closesocket(client);
        closed_ = true;
    }

    static bool WaitFor(const std::atomic<bool>& flag, DWORD ms) {
        for (DWORD waited = 0; !flag && waited < ms; waited += 10) Sleep(10);
        return flag;
    }

    std::string answer_;
    int delayMs_;
    bool silent_;
    int pieces_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::string request_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> closed_{false};
    std::atomic<bool> clientGone_{false};
    std::thread thread_;
};

template <class Driver>
class WinsockGet : public testing::Test {
protected:
    WinsockGet() { http_.TimeOutMs = kQueryTimeOutMs; }

    // The body; the status stays in status_.
    std::string Get(const std::string& address) {
        const WaitLimit limit("the GET of " + address);
        const LadderAnswer answer = http_.Get(address);
        status_ = answer.status;
        return *answer.body;
    }

    // The Get's error message; empty when it returned.
    std::string Failure(const std::string& address) {
        try {
            Get(address);
        } catch (const ESockError& error) {
            return error.Message();
        }
        return {};
    }

    Driver driver_;
    decltype(driver_.http)& http_ = driver_.http;
    int status_ = -1;
};

using Drivers = testing::Types<WindowGet, LoopGet>;
TYPED_TEST_SUITE(WinsockGet, Drivers);

TYPED_TEST(WinsockGet, GetSendsTheRequestLinesAndReturnsTheBodyUnchanged) {
    ScriptedServer server(
        "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\nline\nCR LF\r\n\x01\xFF");
    const std::string body = this->Get(server.Address("/index.php?username=Foo"));
    EXPECT_EQ(body, "line\nCR LF\r\n\x01\xFF");
    EXPECT_EQ(this->status_, 404);
    EXPECT_FALSE(this->http_.Busy());
    const std::string request = server.Request();
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET /index.php?username=Foo HTTP/1.0");
    EXPECT_NE(request.find("\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"),
              std::string::npos);
}

TYPED_TEST(WinsockGet, ARefusedConnectionIsConnectionFailed) {
    int port = 0;
    closesocket(BoundToLoopback(port));  // nothing listens there now
    EXPECT_EQ(this->Failure("http://127.0.0.1:" + std::to_string(port) + "/"), "Connection Failed");
    EXPECT_FALSE(this->http_.Busy());
}

// The limit is for silence, not for the whole answer: each piece starts it again.
TYPED_TEST(WinsockGet, AnAnswerThatTricklesInLongerThanTheLimitArrivesWhole) {
    const std::string body(600, 'x');
    ScriptedServer server("HTTP/1.0 200 OK\r\n\r\n" + body, 150, false, 6);
    this->http_.TimeOutMs = 400;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(this->Get(server.Address("/")), body);
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
}

TYPED_TEST(WinsockGet, ASilentServerRunsIntoTheTimeLimit) {
    ScriptedServer server("", 0, true);
    this->http_.TimeOutMs = 300;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(this->Failure(server.Address("/")),
              "Timed out: the ladder site sent nothing for 0.3 seconds");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(this->http_.Busy());
}

// The lookup thread tells of a name that stands for nothing at once, not at the time limit.
TYPED_TEST(WinsockGet, ANameThatIsNotFoundIsNullRemoteAddress) {
    EXPECT_EQ(this->Failure("http://no-such-host.invalid/"), "Null Remote Address");
    EXPECT_FALSE(this->http_.Busy());
}

TYPED_TEST(WinsockGet, AnIpv6AddressReachesItsServer) {
    ScriptedServer server("HTTP/1.0 200 OK\r\n\r\nover six", 0, false, 1, AF_INET6);
    const std::string host = "[::1]:" + std::to_string(server.Port());
    EXPECT_EQ(this->Get("http://" + host + "/v6"), "over six");
    const std::string request = server.Request();
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET /v6 HTTP/1.0");
    EXPECT_NE(request.find("\r\nHost: " + host + "\r\n"), std::string::npos) << request;
}

// A name's addresses are tried in the resolver's order, each family with its own length, until
// one answers.
TYPED_TEST(WinsockGet, AHostWhoseFirstAddressRefusesIsReachedAtItsSecond) {
    const struct {
        const char* name;
        int first;  // the family of the address that nothing answers on; the server has the other
        int second;
    } cases[] = {{"ipv6_then_ipv4", AF_INET6, AF_INET}, {"ipv4_then_ipv6", AF_INET, AF_INET6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server("HTTP/1.0 200 OK\r\n\r\nsecond", 0, false, 1, c.second);
        std::vector<std::wstring> asked;
        const std::vector<sockaddr_storage> addresses = {Loopback(c.first), Loopback(c.second)};
        this->http_.Resolve = [&asked, addresses](const std::wstring& name) {
            asked.push_back(name);
            return addresses;
        };
        EXPECT_EQ(this->Get("http://ladder.test:" + std::to_string(server.Port()) + "/"), "second");
        EXPECT_EQ(asked, std::vector<std::wstring>{L"ladder.test"});
    }
}

// Socket events in orders that Windows may use and Wine never does, as the GET's steps take them.
struct EventOrderCase {
    const char* name;
    // What reaches the steps for each event Winsock tells of.
    void (*order)(int event, int error, const WinsockConnection::TakeEvent& take,
                  const ScriptedServer& server);
    int pieces = 1;  // the answer comes in pieces 50 ms apart
};

const EventOrderCase kEventOrders[] = {
    // Windows may tell of the close while the data still waits, and of nothing else.
    {"close_with_the_whole_answer_waiting",
     [](int event, int error, const WinsockConnection::TakeEvent& take,
        const ScriptedServer& server) {
         if (event != FD_READ) return take(event, error);
         ASSERT_TRUE(server.WaitClosed());
         Sleep(50);  // for the last bytes to cross loopback
         take(FD_CLOSE, 0);
     }},
    // A read that an earlier read has emptied finds nothing.
    {"read_with_nothing_waiting",
     [](int event, int error, const WinsockConnection::TakeEvent& take, const ScriptedServer&) {
         take(event, error);
         if (event == FD_READ) take(FD_READ, 0);
     },
     3},
};

// More than one read of the socket's chunk, so that a close must empty the socket in a loop; in
// pieces smaller than one, so that a read can find the socket empty.
TYPED_TEST(WinsockGet, TheWholeAnswerArrivesWhateverTheOrderOfEvents) {
    const std::string body(150 * 1024, 'b');
    for (const EventOrderCase& c : kEventOrders) {
        SCOPED_TRACE(c.name);
        ScriptedServer server("HTTP/1.0 200 OK\r\n\r\n" + body, c.pieces > 1 ? 50 : 0, false,
                              c.pieces);
        this->http_.SetEventOrder(
            [&server, &c](int event, int error, const WinsockConnection::TakeEvent& take) {
                c.order(event, error, take, server);
            });
        const std::string got = this->Get(server.Address("/"));
        EXPECT_TRUE(got == body) << got.size() << " bytes of " << body.size();
        EXPECT_EQ(this->status_, 200);
    }
}

// A timer of the window keeps ticking while the GET waits.
TEST(WindowWait, KeepsMessagesFlowing) {
    WindowGet driver;
    driver.http.TimeOutMs = kQueryTimeOutMs;
    ScriptedServer server("HTTP/1.0 200 OK\r\n\r\nfirst", 400);
    static int ticks = 0;
    ticks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
    {
        const WaitLimit limit("the GET");
        EXPECT_EQ(*driver.http.Get(server.Address("/")).body, "first");
    }
    KillTimer(nullptr, timer);
    EXPECT_GE(ticks, 5);
}

// The timer that polls the GET from other loops does not outlive it, even when the GET ends
// before its first tick: the idle program is not woken a hundred times a second. The GET here
// is one wait that dispatches a message, after which nothing waits any more.
TEST(WindowWait, LeavesNoTimerBehind) {
    struct : HandleWait::Polled {
        void Poll() noexcept override { ++polls; }
        int polls = 0;
    } polled;
    Application application("Skorvik v.0.1");
    MessageWait wait(application);
    const HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    EXPECT_EQ(wait.For(1, &never, 0, polled), static_cast<DWORD>(WAIT_TIMEOUT));
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
         std::chrono::steady_clock::now() < end; Sleep(5)) {
        application.ProcessMessages();
    }
    Sleep(3 * MessageWait::kPollMs);
    MSG tick;
    EXPECT_FALSE(PeekMessageW(&tick, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE))
        << "a timer still ticks after the GET";
    EXPECT_EQ(polled.polls, 0) << "polled once its wait was over";
    CloseHandle(never);
}

// A message that a PeekMessage saw and left in the queue before the wait does not wait for
// the page.
TEST(WindowWait, AMessageSeenBeforeTheWaitIsDispatchedAtOnce) {
    WindowGet driver;
    driver.http.TimeOutMs = kQueryTimeOutMs;
    ScriptedServer server("HTTP/1.0 200 OK\r\n\r\nlate", 500);
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    static std::chrono::steady_clock::time_point dispatched{};
    dispatched = {};
    SetWindowLongPtrW(window, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(
                          +[](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                              if (message == WM_APP) dispatched = std::chrono::steady_clock::now();
                              return DefWindowProcW(hwnd, message, wParam, lParam);
                          }));
    PostMessageW(window, WM_APP, 0, 0);
    MSG seen;
    ASSERT_TRUE(PeekMessageW(&seen, nullptr, 0, 0, PM_NOREMOVE));
    const auto start = std::chrono::steady_clock::now();
    {
        const WaitLimit limit("the GET");
        EXPECT_EQ(*driver.http.Get(server.Address("/")).body, "late");
    }
    DestroyWindow(window);
    EXPECT_NE(dispatched, std::chrono::steady_clock::time_point{}) << "not dispatched in the GET";
    EXPECT_LT(dispatched - start, std::chrono::milliseconds(250));
}

// A second query from a handler run inside the wait is refused, and the refusal's box runs a
// loop of its own, not the wait's: the GET goes on from it, so that the page comes, or the
// time limit ends the GET, while the box still stands.
TEST(WindowWait, TheGetGoesOnWhileTheBoxOfARefusedQueryStands) {
    const struct {
        const char* name;
        bool silent;
        int timeOutMs;
        const char* failure;  // empty: the page comes
    } cases[] = {
        {"page", false, kQueryTimeOutMs, ""},
        {"time_limit", true, 300, "Timed out: the ladder site sent nothing for 0.3 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowGet driver;
        driver.http.TimeOutMs = c.timeOutMs;
        ScriptedServer server("HTTP/1.0 200 OK\r\n\r\nfirst", 200, c.silent);
        std::atomic<bool> endedWhileOpen{false};
        MessageBoxCloser closer([&] { endedWhileOpen = server.WaitClientGone(2000); });
        static SocketLoopHttp* nested = nullptr;
        nested = &driver.http;
        // As a window's handler would: what it throws is shown in a box once it returns.
        SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            Guarded(0, [] {
                nested->Get("http://127.0.0.1:9/");
                return LRESULT{0};
            });
        });
        std::string failure;
        {
            const WaitLimit limit("the GET");
            try {
                EXPECT_EQ(*driver.http.Get(server.Address("/")).body, "first");
            } catch (const ESockError& error) {
                failure = error.Message();
            }
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_TRUE(endedWhileOpen) << "the GET waited for the box to close";
        const std::vector<SeenBox> boxes = closer.Seen();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"Already connected.");
    }
}

// Ctrl+C abandons the console program's GET at once, in whatever step it waits, and one that
// came before the GET lets it begin no exchange.
TEST(SocketLoopHttpInterrupt, AbandonsTheGetInTheStepItWaitsIn) {
    const struct {
        const char* name;
        bool lookup;     // the GET waits for a lookup that hangs; else for a silent server
        int setAfterMs;  // -1: before the GET
    } cases[] = {{"before", false, -1}, {"lookup", true, 100}, {"answer", false, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopGet driver;
        driver.http.Resolve = [](const std::wstring&) {
            Sleep(20000);
            return std::vector<sockaddr_storage>{};
        };
        ScriptedServer silent("", 0, true);
        const std::string address = c.lookup ? "http://hangs.test/" : silent.Address("/");
        if (c.setAfterMs < 0) SetEvent(driver.interrupt);
        std::thread press([&] {
            if (c.setAfterMs < 0) return;
            Sleep(static_cast<DWORD>(c.setAfterMs));
            SetEvent(driver.interrupt);
        });
        const auto start = std::chrono::steady_clock::now();
        {
            const WaitLimit limit("the interrupted GET");
            EXPECT_THROW(driver.http.Get(address), EAbort);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(driver.http.Busy());
        press.join();
    }
}

}  // namespace
