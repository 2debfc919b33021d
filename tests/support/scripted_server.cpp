/*
 * Serves scripted TCP connections to tests. The constructor binds a loopback listener on a free
 * port, opens a wake pipe and starts serve on its own thread. Serve accepts one connection per
 * script and runs that script's steps through a Connection until a step reports that the
 * connection is finished. Every blocking point goes through waitFor, which polls the socket
 * together with the wake pipe and stops at the server-wide deadline end_. The destructor's single
 * byte on the pipe therefore ends any wait in progress. Requests that are read go into requests_
 * under mutex_, which requests() copies out for the test thread.
 */
#include "support/scripted_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "support/query_limit.h"

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace step {
// Fields are kind, bytes, pieceSize and pause, in that order; only Send and Sleep carry data.
ScriptStep readRequest() { return {ScriptStep::Kind::ReadRequest, {}, 0, {}}; }
ScriptStep send(ScriptBytes bytes) {
    return {ScriptStep::Kind::Send, std::move(bytes.bytes), 0, {}};
}
ScriptStep sendInPieces(ScriptBytes bytes, std::size_t pieceSize, milliseconds pause) {
    return {ScriptStep::Kind::Send, std::move(bytes.bytes), pieceSize, pause};
}
ScriptStep sleep(milliseconds duration) { return {ScriptStep::Kind::Sleep, {}, 0, duration}; }
ScriptStep close() { return {ScriptStep::Kind::Close, {}, 0, {}}; }
ScriptStep reset() { return {ScriptStep::Kind::Reset, {}, 0, {}}; }
ScriptStep holdOpen() { return {ScriptStep::Kind::HoldOpen, {}, 0, {}}; }
}  // namespace step

Script OneAnswer(ScriptBytes answer) {
    return {step::readRequest(), step::send(std::move(answer)), step::close()};
}

namespace {

// Reading stops once 64 KiB or more has arrived, so a request with no empty line cannot grow
// without bound.
constexpr std::size_t kMaxRequest = 64 * 1024;
// A clean close waits at most 2 s for the client to close its end.
constexpr milliseconds kDrainLimit{2000};

enum class Wait { Ready, Stopped, TimedOut };

// Waits for fd (or, with fd -1, only for the time to pass); the wake descriptor ends it early.
Wait waitFor(int fd, short events, int wake, Clock::time_point until) {
    // The wake pipe comes first so it is always watched; with fd -1 only it is polled, and the
    // wait is a sleep that a stop can cut short.
    pollfd fds[2] = {{wake, POLLIN, 0}, {fd, events, 0}};
    for (;;) {
        const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
        if (left <= 0) return Wait::TimedOut;
        const int ready =
            ::poll(fds, fd < 0 ? 1 : 2, static_cast<int>(std::min<long long>(left, 1'000'000)));
        if (ready < 0 && errno == EINTR) continue;
        // A poll error or a byte on the wake pipe both mean Stopped. This is checked before
        // readiness, so a stopping server wins over a ready socket.
        if (ready < 0 || (fds[0].revents & POLLIN)) return Wait::Stopped;
        // Ready also covers POLLHUP or POLLERR on fd, which the recv or send that follows then
        // reports.
        if (ready > 0) return Wait::Ready;
    }
}

bool endsRequest(const std::string& bytes) {
    // The check runs on all bytes so far, so an empty line split across two reads is still found.
    return bytes.find("\r\n\r\n") != std::string::npos || bytes.find("\n\n") != std::string::npos;
}

}  // namespace

class ScriptedServerCore::Connection {
public:
    Connection(ScriptedServerCore& server, int fd) : server_(server), fd_(fd) {}
    ~Connection() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Returns false once the connection is gone or the server stops.
    bool run(const ScriptStep& step) {
        // A false result ends the script. Close, Reset and HoldOpen always return false, so any
        // steps after them never run.
        switch (step.kind) {
            case ScriptStep::Kind::ReadRequest:
                return readRequest();
            case ScriptStep::Kind::Send:
                return send(step);
            case ScriptStep::Kind::Sleep:
                return pause(step.pause);
            case ScriptStep::Kind::Close:
                return closeCleanly();
            case ScriptStep::Kind::Reset:
                return reset();
            case ScriptStep::Kind::HoldOpen:
                return holdOpen();
        }
        return false;
    }

    bool closeCleanly() {
        ::shutdown(fd_, SHUT_WR);
        char sink[4096];
        const auto until = std::min(server_.end_, Clock::now() + kDrainLimit);
        while (waitFor(fd_, POLLIN, server_.wake_[0], until) == Wait::Ready &&
               ::recv(fd_, sink, sizeof sink, 0) > 0) {
        }
        return false;
    }

private:
    bool readRequest() {
        std::string request;
        char chunk[4096];
        // The loop stops at the empty line, at the size cap, when the peer closes or fails, or
        // when the wait ends. Whatever arrived is recorded, even in part, and the step still
        // succeeds.
        while (!endsRequest(request) && request.size() < kMaxRequest &&
               waitFor(fd_, POLLIN, server_.wake_[0], server_.end_) == Wait::Ready) {
            const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            request.append(chunk, static_cast<std::size_t>(got));
        }
        const std::lock_guard lock(server_.mutex_);
        server_.requests_.push_back(request);
        return true;
    }

    bool send(const ScriptStep& step) {
        const std::size_t piece =
            step.pieceSize > 0 ? step.pieceSize : std::max<std::size_t>(step.bytes.size(), 1);
        for (std::size_t at = 0; at < step.bytes.size(); at += piece) {
            if (!sendAll(std::string_view(step.bytes).substr(at, piece))) return false;
            if (step.pause.count() > 0 && !pause(step.pause)) return false;
        }
        return true;
    }

    bool sendAll(std::string_view bytes) {
        while (!bytes.empty()) {
            if (waitFor(fd_, POLLOUT, server_.wake_[0], server_.end_) != Wait::Ready) return false;
            // MSG_NOSIGNAL turns a vanished peer into an error return instead of SIGPIPE; EAGAIN
            // or EINTR on the non-blocking socket just waits again.
            const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno != EAGAIN && errno != EINTR) return false;
            if (sent > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(sent));
                ServedBytes() += sent;
            }
        }
        return true;
    }

    template <class Duration>
    bool pause(Duration duration) {
        // The pause ends at the earlier of its own end and end_. It succeeds only when its time
        // ran out with the server still short of end_, so a pause cut by a stop or by the deadline
        // ends the script.
        const auto until = std::min(
            server_.end_, Clock::now() + std::chrono::duration_cast<milliseconds>(duration));
        return waitFor(-1, 0, server_.wake_[0], until) == Wait::TimedOut &&
               Clock::now() < server_.end_;
    }

    bool holdOpen() {
        // It waits until end_ or a stop, then ends the script, and ~Connection closes the socket.
        pause(server_.end_ - Clock::now());
        return false;
    }

    bool reset() {
        // Linger on with zero time makes close drop unsent data and send RST; fd_ becomes -1 so
        // the destructor does not close it again.
        const linger abortive{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        ::close(fd_);
        fd_ = -1;
        return false;
    }

    ScriptedServerCore& server_;
    int fd_;
};

ScriptedServerCore::ScriptedServerCore(std::vector<Script> scripts)
    : scripts_(std::move(scripts)), end_(Clock::now() + kLifetime) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The zeroed port makes bind pick a free one, which getsockname then reads back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0)
        throw std::runtime_error("scripted server: cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // The thread starts last, once every member it uses is set.
    thread_ = std::thread([this] { serve(); });
}

ScriptedServerCore::~ScriptedServerCore() {
    const char stop = 's';
    // Nothing reads the wake pipe, so this one byte stops every current and later wait. The join
    // comes before the descriptors close, so the thread never polls a closed one.
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);
    thread_.join();
    for (int fd : {listener_, wake_[0], wake_[1]}) ::close(fd);
}

std::string ScriptedServerCore::hostText() const { return "127.0.0.1:" + std::to_string(port_); }

std::string ScriptedServerCore::url(std::string_view path) const {
    return "http://" + hostText() + std::string(path);
}

std::vector<std::string> ScriptedServerCore::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

int ScriptedServerCore::acceptNext() {
    // Returns -1 after a stop, after end_, or when accept4 fails; accepted_ counts only successful
    // accepts.
    if (waitFor(listener_, POLLIN, wake_[0], end_) != Wait::Ready) return -1;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) ++accepted_;
    return fd;
}

void ScriptedServerCore::serve() {
    for (const Script& script : scripts_) {
        const int fd = acceptNext();
        // A failed accept ends serving, even with scripts left.
        if (fd < 0) return;
        Connection connection(*this, fd);
        const bool open = std::all_of(script.begin(), script.end(),
                                      [&](const ScriptStep& s) { return connection.run(s); });
        // Only a script whose steps all succeeded still needs the clean close.
        if (open) connection.closeCleanly();
    }
    // Past the last script, each connection is accepted and closed at once until a stop or end_.
    for (int fd; (fd = acceptNext()) >= 0;) ::close(fd);
}

std::uint16_t closedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}
