#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/http/http_url.h"
#include "core/http/response_reader.h"

// One GET with its redirects, as a state machine that owns no socket, no timer and no thread:
// the platform's driver tells it what happened (inputs) and carries out what it asks for
// (actions, taken with next() after every input until none is left, by HttpExchange, the one
// loop every driver shares). The same machine runs under every system's wait.
//
// Each hop is one request over one new connection: resolve, connect to the addresses in turn,
// send, read until the server closes or the announced length has come. An https hop hands the
// connection to the platform's TLS, which checks the certificate before the same request goes.
//
// Inputs never throw: whatever goes wrong ends the fetch with a Failed action that carries the
// exception (ESockError, or EAbort after abort()) for the waiting Get to raise.
class HttpFetch {
public:
    static constexpr int kMaxRedirects = 5;
    // What a front end's component waits and takes unless told otherwise.
    static constexpr int kDefaultTimeOutMs = 30'000;
    static constexpr std::int64_t kDefaultMaxBodySize = std::int64_t{64} * 1024 * 1024;

    struct Limits {
        int timeOutMs = 0;  // 0 or less: wait without limit
        std::int64_t maxBodySize = 0;
    };

    // Where a hop stands; a time-out names the step that waited too long.
    enum class Phase { Lookup, Connect, Handshake, Send, Receive, Done };

    struct Answer {
        int status = 0;  // 0 when the status line was unreadable or none came
        std::string header{};
        std::shared_ptr<const std::string> body{};
    };

    // What the fetch asks of its driver, one struct per kind with only its own fields.
    // Resolve `host`, then lookedUp() with the number of addresses.
    struct LookUp {
        std::string host;
    };
    // Drop any connection, connect to found address `address` on `port`; then
    // connectResult().
    struct Connect {
        std::size_t address = 0;
        std::uint16_t port = 0;
    };
    // Whether the connection's readability and writability matter from now on.
    struct Watch {
        bool read = false;
        bool write = false;
    };
    // As much of `bytes` as the connection takes now, then sent(); the view holds until the
    // next input.
    struct Send {
        std::string_view bytes;
    };
    // Hand the connection to TLS, the certificate to name `host`.
    struct StartTls {
        std::string host;
    };
    // Drop the connection, TLS and lookup of the hop that ended.
    struct Close {};
    // The time limit starts again: `ms` from now, deadlinePassed().
    struct RestartDeadline {
        int ms = 0;
    };
    // `answer` is what Body, Header and Status hold from now on.
    struct Keep {
        Answer answer;
    };
    // The final answer came; `success` for a status below 299.
    struct Finished {
        bool success = false;
    };
    // The fetch ended with `failure`, for the waiting Get to raise.
    struct Failed {
        std::exception_ptr failure;
    };
    using Action = std::variant<LookUp, Connect, Watch, Send, StartTls, Close, RestartDeadline,
                                Keep, Finished, Failed>;

    // Starts a GET of `url`. Throws ESockError "Already connected" while a fetch has not been
    // let go with idle(), and ESockError for an address that cannot be fetched.
    void start(std::string_view url, Limits limits);
    // The Get is over, its result event included; another may start.
    void idle() noexcept;
    bool busy() const noexcept { return busy_; }
    Phase phase() const noexcept { return phase_; }

    // The next thing to do, in order; none when the fetch waits for an input.
    std::optional<Action> next();

    // Inputs. Socket errors are Windows Sockets numbers (socket_error.h).
    void lookedUp(std::size_t addressCount);
    void connectResult(int error);  // 0: connected
    void readyToSend();             // the connection takes bytes again after a short send
    void sent(std::size_t bytes);   // after a Send: how many went; 0 when none could
    void received(std::string_view bytes);
    void peerClosed();
    void socketError(int error);  // sending, receiving, or starting the lookup failed
    void deadlinePassed();
    void tlsReady();  // the certificate checked out
    void tlsRefused(const std::vector<std::string>& reasons);
    void tlsFailed(std::string_view reason);      // the secure connection broke
    void tlsNotStarted(std::string_view reason);  // TLS could not take the connection
    void tlsUnavailable();                        // this platform has no TLS
    void tlsWrote();
    void abort();
    void raise(std::exception_ptr failure);  // the driver itself failed

private:
    template <class Step>
    void guarded(Step step) noexcept;
    void startHop();
    void connectNext();
    void connected();
    void sendMore();
    void endHop();
    void keepAnswer();
    void fail(std::exception_ptr failure);
    void restartDeadline();
    void push(Action action);

    Limits limits_;
    HttpUrl target_;
    int hop_ = 0;
    bool busy_ = false;
    Phase phase_ = Phase::Done;
    std::optional<HttpResponseReader> reader_;
    bool kept_ = false;  // this hop's answer went out with Keep
    std::string request_;
    std::size_t sent_ = 0;
    bool sending_ = false;  // a Send waits for its sent()
    std::size_t addressCount_ = 0;
    std::size_t nextAddress_ = 0;
    bool connectionFailed_ = false;  // some address refused or was given up on
    int lastConnectError_ = 0;
    std::deque<Action> actions_;
};
