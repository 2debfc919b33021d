#include "platform/posix/poll_ladder_site.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>

#include "core/error/exception.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// The exchange and its deadline; the loop in Get waits for what it says.
class PollLadderSite::Driver : public PosixExchange {
public:
    using PosixExchange::PosixExchange;

    // poll's time-out: until the deadline, or -1 while there is none.
    int WaitMs() const {
        if (!deadline_) return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - Clock::now());
        return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, INT_MAX));
    }
    bool DeadlineDue() const { return deadline_ && Clock::now() >= *deadline_; }

private:
    void RestartDeadline(int ms) override {
        deadline_ = Clock::now() + std::chrono::milliseconds(ms);
    }
    void StopDeadline() override { deadline_.reset(); }

    std::optional<Clock::time_point> deadline_;
};

PollLadderSite::PollLadderSite(int interruptFd, PosixExchange::OpenTls openTls)
    : interruptFd_(interruptFd), openTls_(std::move(openTls)) {}

PollLadderSite::~PollLadderSite() = default;

// One wake-up is taken at a time: each changes what the exchange waits on, so the next poll
// asks afresh. Ctrl+C comes first, then the time limit, the lookup and the socket.
LadderAnswer PollLadderSite::Get(const std::string& url) {
    Driver exchange(openTls_);
    exchange.Begin(url, {HttpFetch::kDefaultTimeOutMs, HttpFetch::kDefaultMaxBodySize});
    while (!exchange.Over()) {
        const PosixExchange::Waits waits = exchange.CurrentWaits();
        pollfd fds[3] = {
            {interruptFd_, POLLIN, 0},
            {waits.lookup, POLLIN, 0},
            {waits.socket,
             static_cast<short>((waits.read ? POLLIN : 0) | (waits.write ? POLLOUT : 0)), 0}};
        // poll passes over a negative descriptor.
        if (fds[2].events == 0) fds[2].fd = -1;
        if (::poll(fds, 3, exchange.WaitMs()) < 0) {
            // Ctrl+C's signal interrupts the wait; its pipe is readable by the next one.
            if (errno != EINTR)
                exchange.Raise(std::make_exception_ptr(ESockError(std::strerror(errno))));
            continue;
        }
        const short socket = fds[2].revents;
        if (fds[0].revents) {
            exchange.Abort();
        } else if (exchange.DeadlineDue()) {
            exchange.DeadlinePassed();
        } else if (fds[1].revents) {
            exchange.LookupWoke();
        } else if (waits.write && (socket & (POLLOUT | POLLERR | POLLHUP))) {
            exchange.SocketWritable();
        } else if (waits.read && (socket & (POLLIN | POLLERR | POLLHUP))) {
            exchange.SocketReadable();
        }
    }
    HttpExchange::Result result = exchange.Take();
    exchange.Idle();
    if (result.failure) std::rethrow_exception(result.failure);
    if (!result.kept) return {0, std::make_shared<const std::string>()};
    return {result.kept->status,
            result.kept->body ? result.kept->body : std::make_shared<const std::string>()};
}
