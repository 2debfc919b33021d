#include "platform/win32/socket_loop_http.h"

#include <algorithm>
#include <utility>

#include "core/error/exception.h"

namespace {

// The order in which one wake-up's events are taken: the connect before the writability it
// brings, and what is still to read before the close.
constexpr struct {
    int event;
    int bit;
} kEventOrder[] = {
    {FD_CONNECT, FD_CONNECT_BIT},
    {FD_READ, FD_READ_BIT},
    {FD_WRITE, FD_WRITE_BIT},
    {FD_CLOSE, FD_CLOSE_BIT},
};

}  // namespace

SocketLoopHttp::SocketLoopHttp(HANDLE interrupt, HandleWait* wait)
    : WinsockExchange([this](SOCKET socket) {
          // Makes the socket non-blocking; its events set socketEvent_.
          WSAEventSelect(socket, socketEvent_, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE);
      }),
      wait_(wait),
      socketEvent_(WSACreateEvent()),
      lookupEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      interrupt_(interrupt) {
    WSADATA data;
    if (!socketEvent_ || !lookupEvent_ || WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        if (socketEvent_) WSACloseEvent(socketEvent_);
        if (lookupEvent_) CloseHandle(lookupEvent_);
        throw ESockError("Initializaton of windows sockets failed");
    }
    if (interrupt_) handles_[count_++] = interrupt_;
    handles_[count_++] = socketEvent_;
    handles_[count_++] = lookupEvent_;
}

SocketLoopHttp::~SocketLoopHttp() {
    // Before the events that the lookup and the socket would set are closed.
    LetGo();
    WSACloseEvent(socketEvent_);
    CloseHandle(lookupEvent_);
    WSACleanup();
}

LadderAnswer SocketLoopHttp::Get(const std::string& url) {
    Begin(url);
    TakeLookedUpAtOnce();
    while (!Over()) {
        Take(wait_ ? wait_->For(count_, handles_, WaitMs(), *this)
                   : WaitForMultipleObjects(count_, handles_, FALSE, WaitMs()));
    }
    return Result();
}

// What a TLS session throws ends the exchange, not the loop that waits.
void SocketLoopHttp::Take(DWORD woke) noexcept {
    try {
        Woke(woke);
    } catch (...) {
        fetch_.raise(std::current_exception());
    }
    Pump();
    TakeLookedUpAtOnce();
}

// An address written as such is looked up at once, on this thread, in the step that asks for
// it: it goes to the fetch here, with no event set and no wake-up of the wait, and so does the
// address of a hop it redirects to.
void SocketLoopHttp::TakeLookedUpAtOnce() noexcept {
    while (!Over() && std::exchange(lookedUpAtOnce_, false)) {
        try {
            LookedUp();
        } catch (...) {
            fetch_.raise(std::current_exception());
        }
        Pump();
    }
    lookedUpAtOnce_ = false;
}

void SocketLoopHttp::Woke(DWORD woke) {
    if (Over()) return;
    const HANDLE set = woke - WAIT_OBJECT_0 < count_ ? handles_[woke - WAIT_OBJECT_0] : nullptr;
    if (woke == HandleWait::kQuit || (set && set == interrupt_)) {
        fetch_.abort();
    } else if (set == socketEvent_) {
        SocketEvents();
    } else if (set == lookupEvent_) {
        ResetEvent(lookupEvent_);
        lookupEventMayBeSet_ = false;
        LookedUp();
    } else if (woke == WAIT_TIMEOUT) {
        if (deadlineSet_ && std::chrono::steady_clock::now() >= deadline_) fetch_.deadlinePassed();
    } else {
        fetch_.socketError(static_cast<int>(GetLastError()));
    }
}

// Whatever is set by now is taken, one handle at a time until none is, as our own loop would.
// An exchange that ends here lets its connection go at once: the loop that runs may be a box's
// that stands until the user closes it.
void SocketLoopHttp::Poll() noexcept {
    for (DWORD woke = 0; !Over() && woke != WAIT_TIMEOUT;) {
        woke = WaitForMultipleObjects(count_, handles_, FALSE, 0);
        Take(woke);
        if (Over()) LetGo();
    }
}

// A lookup of an earlier hop that was let go sets the event no more, but may have set it
// before. The lookup thread touches nothing of ours but the event.
std::function<void()> SocketLoopHttp::LookupSignal() {
    if (lookupEventMayBeSet_) ResetEvent(lookupEvent_);
    lookupEventMayBeSet_ = true;
    return [this, event = lookupEvent_, waiting = GetCurrentThreadId()] {
        if (GetCurrentThreadId() != waiting) {
            SetEvent(event);
            return;
        }
        lookupEventMayBeSet_ = false;
        lookedUpAtOnce_ = true;
    };
}

void SocketLoopHttp::RestartDeadline(int ms) {
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    deadlineSet_ = true;
}

void SocketLoopHttp::StopDeadline() { deadlineSet_ = false; }

DWORD SocketLoopHttp::WaitMs() const {
    if (!deadlineSet_) return INFINITE;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    return static_cast<DWORD>(std::clamp<std::int64_t>(left.count(), 0, INFINITE - 1));
}

void SocketLoopHttp::SocketEvents() {
    WSANETWORKEVENTS events{};
    // Also resets the event; one of a socket already closed has nothing to tell.
    if (connection_.Socket() == INVALID_SOCKET ||
        WSAEnumNetworkEvents(connection_.Socket(), socketEvent_, &events) != 0) {
        WSAResetEvent(socketEvent_);
        return;
    }
    for (const auto& [event, bit] : kEventOrder) {
        if (Over() || !(events.lNetworkEvents & event)) continue;
        connection_.Event(event, events.iErrorCode[bit]);
        Pump();
    }
}
