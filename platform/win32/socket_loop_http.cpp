#include "platform/win32/socket_loop_http.h"

#include <algorithm>
#include <iterator>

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

SocketLoopHttp::SocketLoopHttp(HANDLE interrupt)
    : WinsockExchange([this](SOCKET socket) {
          // Makes the socket non-blocking; its events set socketEvent_.
          WSAEventSelect(socket, socketEvent_, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE);
      }),
      interrupt_(interrupt),
      socketEvent_(WSACreateEvent()),
      lookupEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    WSADATA data;
    if (!socketEvent_ || !lookupEvent_ || WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        if (socketEvent_) WSACloseEvent(socketEvent_);
        if (lookupEvent_) CloseHandle(lookupEvent_);
        throw ESockError("Initializaton of windows sockets failed");
    }
}

SocketLoopHttp::~SocketLoopHttp() {
    // Before the events that the lookup and the socket would set are closed.
    LetGo();
    WSACloseEvent(socketEvent_);
    CloseHandle(lookupEvent_);
    WSACleanup();
}

std::string SocketLoopHttp::Get(const std::string& address) {
    Begin(address);
    while (!Over()) {
        const HANDLE handles[] = {interrupt_, socketEvent_, lookupEvent_};
        const DWORD woke = WaitForMultipleObjects(static_cast<DWORD>(std::size(handles)), handles,
                                                  FALSE, WaitMs());
        if (woke == WAIT_OBJECT_0) {
            fetch_.abort();
        } else if (woke == WAIT_OBJECT_0 + 1) {
            SocketEvents();
        } else if (woke == WAIT_OBJECT_0 + 2) {
            ResetEvent(lookupEvent_);
            LookedUp();
        } else if (woke == WAIT_TIMEOUT) {
            if (deadlineSet_ && std::chrono::steady_clock::now() >= deadline_)
                fetch_.deadlinePassed();
        } else {
            fetch_.socketError(static_cast<int>(GetLastError()));
        }
        Pump();
    }
    return Result();
}

// A lookup of an earlier hop that was let go sets the event no more.
std::function<void()> SocketLoopHttp::LookupSignal() {
    ResetEvent(lookupEvent_);
    return [event = lookupEvent_] { SetEvent(event); };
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
