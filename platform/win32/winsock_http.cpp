#include "platform/win32/winsock_http.h"

#include <algorithm>
#include <chrono>

#include "core/error/exception.h"
#include "platform/win32/application.h"

namespace {

constexpr wchar_t kWindowClass[] = L"SkorvikSocketWindow";
constexpr UINT kSocketEvent = WM_APP + 1;
constexpr UINT kLookedUp = WM_APP + 2;
constexpr UINT_PTR kDeadlineTimer = 1;

}  // namespace

WinsockHttp::WinsockHttp()
    : WinsockExchange([this](SOCKET socket) {
          // Makes the socket non-blocking; its events come to the hidden window.
          WSAAsyncSelect(socket, window_, kSocketEvent, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE);
      }) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        throw ESockError("Initializaton of windows sockets failed");
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // A class the system refuses shows as the window that cannot be made, below.
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.lpszClassName = kWindowClass;
    RegisterWindowClass(windowClass);
    window_ =
        CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    if (!window_) {
        WSACleanup();
        throw ESockError("Initializaton of windows sockets failed");
    }
}

WinsockHttp::~WinsockHttp() {
    LetGo();
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    WSACleanup();
}

std::string WinsockHttp::Get(const std::string& address) {
    Begin(address);
    Application& application = Application::Instance();
    while (!Over()) {
        if (!application.ProcessMessages()) {
            // The program is quitting: what came so far must not pass for the whole answer.
            fetch_.abort();
            Pump();
            break;
        }
        if (!Over()) WaitMessage();
    }
    return Result();
}

std::function<void()> WinsockHttp::LookupSignal() {
    return [window = window_] { PostMessageW(window, kLookedUp, 0, 0); };
}

void WinsockHttp::DropConnection() {
    if (connection_.Socket() != INVALID_SOCKET) WSAAsyncSelect(connection_.Socket(), window_, 0, 0);
    connection_.Drop();
    // Events of the closed socket may still be queued; they name a socket that is gone.
    // A quit comes out of PeekMessageW whatever the filter: it is the program's, and goes back.
    MSG stale;
    while (PeekMessageW(&stale, window_, kSocketEvent, kSocketEvent, PM_REMOVE)) {
        if (stale.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(stale.wParam));
            break;
        }
    }
}

// The limit restarts with every step and every piece received; moving the window timer each
// time would cost a trip to the system, so the timer runs on and, when it fires early, is set
// again for what is left.
void WinsockHttp::RestartDeadline(int ms) {
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (!timerSet_) ArmTimer(ms);
}

void WinsockHttp::ArmTimer(std::int64_t ms) {
    SetTimer(window_, kDeadlineTimer, static_cast<UINT>(std::max<std::int64_t>(ms, 1)), nullptr);
    timerSet_ = true;
}

void WinsockHttp::DeadlineTimer() {
    KillTimer(window_, kDeadlineTimer);
    timerSet_ = false;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    if (left.count() > 0) return ArmTimer(left.count());
    fetch_.deadlinePassed();
}

void WinsockHttp::StopDeadline() {
    KillTimer(window_, kDeadlineTimer);
    timerSet_ = false;
}

void WinsockHttp::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (Over()) return;
    if (message == kLookedUp) {
        LookedUp();
    } else if (message == WM_TIMER && wParam == kDeadlineTimer) {
        DeadlineTimer();
    } else if (message == kSocketEvent) {
        if (static_cast<SOCKET>(wParam) != connection_.Socket()) return;
        connection_.Event(WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam));
    } else {
        return;
    }
    Pump();
}

LRESULT CALLBACK WinsockHttp::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowOwner<WinsockHttp>(window, message, lParam);
    if (self && (message == kSocketEvent || message == kLookedUp || message == WM_TIMER)) {
        return Guarded(0, [&]() -> LRESULT {
            self->OnMessage(message, wParam, lParam);
            return 0;
        });
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
