#include "platform/win32/winsock_http.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>
#include <optional>
#include <thread>

#include "core/error/exception.h"
#include "platform/win32/application.h"
#include "platform/win32/schannel_session.h"
#include "platform/win32/text.h"

namespace {

using Kind = HttpFetch::Action::Kind;

constexpr wchar_t kWindowClass[] = L"SkorvikSocketWindow";
constexpr UINT kSocketEvent = WM_APP + 1;
constexpr UINT kLookedUp = WM_APP + 2;
constexpr UINT_PTR kDeadlineTimer = 1;
constexpr std::size_t kReceiveChunk = 64 * 1024;

// An address written as such is read from its text: the resolver, which may hang, is never
// asked and no thread starts, yet the answer still comes as a posted message.
std::optional<sockaddr_storage> AddressFromText(const std::string& text) {
    sockaddr_storage address{};
    auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
    if (inet_pton(AF_INET, text.c_str(), &in4->sin_addr) == 1) {
        in4->sin_family = AF_INET;
        return address;
    }
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (inet_pton(AF_INET6, text.c_str(), &in6->sin6_addr) == 1) {
        in6->sin6_family = AF_INET6;
        return address;
    }
    return std::nullopt;
}

}  // namespace

// What the lookup thread finds. The thread owns a share of it and posts its result to the
// window; a lookup that was let go (the exchange ended, the program closes) is not waited for.
struct WinsockHttp::Lookup {
    std::mutex mutex;
    HWND window = nullptr;  // nullptr once let go
    std::vector<sockaddr_storage> found;
};

WinsockHttp::WinsockHttp() {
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
    DropConnection();
    if (lookup_) {
        std::lock_guard lock(lookup_->mutex);
        lookup_->window = nullptr;
    }
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    WSACleanup();
}

std::string WinsockHttp::Get(const std::string& address) {
    fetch_.start(address, {TimeOutMs, MaxBodySize});
    over_ = false;
    failure_ = nullptr;
    kept_ = {};
    Pump();
    Application& application = Application::Instance();
    while (!over_) {
        if (!application.ProcessMessages()) {
            // The program is quitting: what came so far must not pass for the whole answer.
            fetch_.abort();
            Pump();
            break;
        }
        if (!over_) WaitMessage();
    }
    DropConnection();
    fetch_.idle();
    status_ = kept_.status;
    if (failure_) std::rethrow_exception(failure_);
    return kept_.body ? *kept_.body : std::string();
}

void WinsockHttp::Pump() noexcept {
    while (!over_) {
        std::optional<HttpFetch::Action> action = fetch_.next();
        if (!action) return;
        try {
            Perform(*action);
        } catch (...) {
            fetch_.raise(std::current_exception());
        }
    }
}

void WinsockHttp::Perform(HttpFetch::Action& action) {
    switch (action.kind) {
        case Kind::LookUp:
            return StartLookup(action.host);
        case Kind::Connect:
            return ConnectTo(action.address, action.port);
        // Winsock tells of writability once after the connect and then only after a send that
        // would block, and of readability only while bytes wait: the events asked for at the
        // connect serve the whole hop, and asking again would cost a trip to the system.
        case Kind::Watch:
            return;
        case Kind::Send:
            return Send(action.bytes);
        case Kind::StartTls:
            return StartTls(action.host);
        case Kind::Close:
            DropConnection();
            if (lookup_) {
                std::lock_guard lock(lookup_->mutex);
                lookup_->window = nullptr;
            }
            lookup_.reset();
            return;
        case Kind::RestartDeadline:
            return RestartDeadline(action.ms);
        case Kind::Keep:
            kept_ = std::move(action.answer);
            return;
        case Kind::Finished:
            return End();
        case Kind::Failed:
            failure_ = std::move(action.failure);
            return End();
    }
}

void WinsockHttp::StartLookup(const std::string& host) {
    addresses_.clear();
    auto lookup = std::make_shared<Lookup>();
    lookup->window = window_;
    lookup_ = lookup;
    if (const std::optional<sockaddr_storage> literal = AddressFromText(host)) {
        lookup->found = {*literal};
        PostMessageW(window_, kLookedUp, 0, 0);
        return;
    }
    std::thread([lookup, resolve = Resolve, name = WideFromUtf8(host)] {
        std::vector<sockaddr_storage> found = resolve(name);
        std::lock_guard lock(lookup->mutex);
        lookup->found = std::move(found);
        if (lookup->window) PostMessageW(lookup->window, kLookedUp, 0, 0);
    }).detach();
}

std::vector<sockaddr_storage> WinsockHttp::ResolveName(const std::wstring& name) {
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW* list = nullptr;
    std::vector<sockaddr_storage> found;
    if (GetAddrInfoW(name.c_str(), nullptr, &hints, &list) != 0) return found;
    for (ADDRINFOW* entry = list; entry; entry = entry->ai_next) {
        sockaddr_storage address{};
        memcpy(&address, entry->ai_addr, entry->ai_addrlen);
        found.push_back(address);
    }
    FreeAddrInfoW(list);
    return found;
}

void WinsockHttp::ConnectTo(std::size_t address, std::uint16_t port) {
    DropConnection();
    sockaddr_storage target = addresses_.at(address);
    int length = sizeof(sockaddr_in);
    if (target.ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(&target)->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    } else {
        reinterpret_cast<sockaddr_in*>(&target)->sin_port = htons(port);
    }
    socket_ = socket(target.ss_family, SOCK_STREAM, IPPROTO_TCP);
    if (socket_ == INVALID_SOCKET) return fetch_.connectResult(WSAGetLastError());
    // Makes the socket non-blocking; its events come to the hidden window.
    WSAAsyncSelect(socket_, window_, kSocketEvent, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE);
    connecting_ = true;
    if (connect(socket_, reinterpret_cast<sockaddr*>(&target), length) == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK) {
            connecting_ = false;
            fetch_.connectResult(error);
        }
    }
}

void WinsockHttp::Send(std::string_view bytes) {
    if (tls_) {
        try {
            Queue(tls_->Encrypt(bytes));
        } catch (const SchannelSession::SchannelError& error) {
            return fetch_.tlsFailed(error.what());
        }
        return fetch_.sent(bytes.size());
    }
    const int sent = send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
    if (sent == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK) return fetch_.socketError(error);
        return fetch_.sent(0);
    }
    fetch_.sent(static_cast<std::size_t>(sent));
}

// The connection stands; from here on every byte either way passes the TLS session.
void WinsockHttp::StartTls(const std::string& host) {
    if (!SchannelSession::Available()) return fetch_.tlsUnavailable();
    try {
        tls_ = std::make_unique<SchannelSession>(host);
        Queue(tls_->Start());
    } catch (const SchannelSession::SchannelError& error) {
        tls_.reset();
        fetch_.tlsNotStarted(error.what());
    }
}

void WinsockHttp::Queue(std::string bytes) {
    outgoing_ += bytes;
    Flush();
}

// What the socket does not take now goes at its next FD_WRITE.
void WinsockHttp::Flush() {
    while (!outgoing_.empty()) {
        const int size = static_cast<int>(std::min<std::size_t>(outgoing_.size(), INT_MAX));
        const int sent = send(socket_, outgoing_.data(), size, 0);
        if (sent == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            if (error != WSAEWOULDBLOCK) fetch_.socketError(error);
            return;
        }
        outgoing_.erase(0, static_cast<std::size_t>(sent));
        fetch_.tlsWrote();
    }
}

// One read of the socket: its byte count, 0 at the server's close, -1 for nothing now or an
// error the fetch has been told of.
int WinsockHttp::Receive() {
    if (buffer_.empty()) buffer_.resize(kReceiveChunk);
    const int received = recv(socket_, buffer_.data(), static_cast<int>(buffer_.size()), 0);
    if (received == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK) fetch_.socketError(error);
        return -1;
    }
    if (received > 0) Take(std::string_view(buffer_.data(), static_cast<std::size_t>(received)));
    return received;
}

// Bytes as they came off the socket: the answer itself, or records for the TLS session.
void WinsockHttp::Take(std::string_view bytes) {
    if (!tls_) return fetch_.received(bytes);
    SchannelSession::Progress progress;
    try {
        progress = tls_->Feed(bytes);
    } catch (const SchannelSession::SchannelError& error) {
        return fetch_.tlsFailed(error.what());
    }
    if (!progress.toSend.empty()) Queue(std::move(progress.toSend));
    if (progress.handshakeDone) {
        const std::vector<std::string> problems = tls_->CertificateProblems();
        if (problems.empty())
            fetch_.tlsReady();
        else
            fetch_.tlsRefused(problems);
    }
    if (!progress.plaintext.empty()) fetch_.received(progress.plaintext);
    if (progress.closed) fetch_.peerClosed();
}

void WinsockHttp::DropConnection() {
    if (socket_ != INVALID_SOCKET) {
        WSAAsyncSelect(socket_, window_, 0, 0);
        closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }
    tls_.reset();
    outgoing_.clear();
    connecting_ = false;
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

void WinsockHttp::End() {
    over_ = true;
    KillTimer(window_, kDeadlineTimer);
    timerSet_ = false;
}

void WinsockHttp::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (over_) return;
    if (message == kLookedUp) {
        if (!lookup_) return;
        {
            std::lock_guard lock(lookup_->mutex);
            addresses_ = std::move(lookup_->found);
        }
        lookup_.reset();
        // A name that is not found gives no address, which the core reports.
        fetch_.lookedUp(addresses_.size());
    } else if (message == WM_TIMER && wParam == kDeadlineTimer) {
        DeadlineTimer();
    } else if (message == kSocketEvent) {
        if (static_cast<SOCKET>(wParam) != socket_) return;
        const int event = WSAGETSELECTEVENT(lParam);
        const int error = WSAGETSELECTERROR(lParam);
        if (!EventOrder) return OnSocketEvent(event, error);
        return EventOrder(event, error,
                          [this](int next, int nextError) { OnSocketEvent(next, nextError); });
    } else {
        return;
    }
    Pump();
}

void WinsockHttp::OnSocketEvent(int event, int error) {
    if (over_ || socket_ == INVALID_SOCKET) return;
    switch (event) {
        case FD_CONNECT:
            connecting_ = false;
            fetch_.connectResult(error);
            break;
        case FD_WRITE:
            if (error)
                fetch_.socketError(error);
            else if (tls_)
                Flush();
            else if (!connecting_)
                fetch_.readyToSend();
            break;
        case FD_READ:
            if (error)
                fetch_.socketError(error);
            else if (Receive() == 0)
                fetch_.peerClosed();
            break;
        case FD_CLOSE:
            if (error) {
                fetch_.socketError(error);
                break;
            }
            // Whatever is still buffered comes before the end.
            while (Receive() > 0) {
            }
            fetch_.peerClosed();
            break;
        default:
            break;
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
