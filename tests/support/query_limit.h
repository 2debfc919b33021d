#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// On loopback a query takes milliseconds, so one still running after this long has gone wrong:
// the tests' waits give up on it here instead of waiting out the program's own time limit.
// Tests of that time limit set theirs well below this; a test whose answer is slow by design
// (a page trickled byte by byte) raises the bound for itself.
inline constexpr std::chrono::milliseconds kQueryLimit{5000};

// Every byte the tests' own servers have sent, in this process: while it grows, a query is still
// being answered, however slowly a loaded machine lets it read.
inline std::atomic<std::int64_t>& ServedBytes() {
    static std::atomic<std::int64_t> served{0};
    return served;
}

// More than any test's answer holds (a page just past the 64 MiB cap, a header of some MiB), with
// room for what the sockets buffer: a query served this much reads without end.
inline constexpr std::int64_t kServedBound = std::int64_t{256} * 1024 * 1024;

// When a running query has gone wrong, measured in its progress rather than in seconds alone,
// so that a loaded machine, which slows a correct program down, cannot fail it: the query is
// stuck once the tests' servers have sent it nothing for `limit`, and the waiting test's event
// loop has turned `limit` / `pollEvery` times since (a machine too busy to run the test's loop
// does not count against the program either); or once it has been served past kServedBound.
// A broken program still fails after about `limit`: one that hangs is sent nothing, and one that
// reads without end passes the bound within seconds on loopback.
class QueryProgress {
public:
    using Clock = std::chrono::steady_clock;

    QueryProgress(std::chrono::milliseconds limit, std::chrono::milliseconds pollEvery)
        : limit_(limit), polls_(limit / pollEvery) {}

    void SetLimit(std::chrono::milliseconds limit, std::chrono::milliseconds pollEvery) {
        limit_ = limit;
        polls_ = limit / pollEvery;
    }
    std::chrono::milliseconds Limit() const { return limit_; }

    // A query begins.
    void Start() {
        first_ = last_ = ServedBytes().load();
        since_ = Clock::now();
        turns_ = 0;
    }

    // Called once a poll while the query runs: whether it is stuck.
    bool Stuck() {
        const std::int64_t served = ServedBytes().load();
        if (served - first_ > kServedBound) return true;
        if (served != last_) {
            last_ = served;
            since_ = Clock::now();
            turns_ = 0;
            return false;
        }
        ++turns_;
        return Clock::now() - since_ >= limit_ && turns_ >= polls_;
    }

private:
    std::chrono::milliseconds limit_;
    std::int64_t polls_;
    std::int64_t first_ = 0;
    std::int64_t last_ = 0;
    Clock::time_point since_;
    std::int64_t turns_ = 0;
};
