#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

// The application object: its title, the message loop and the display of errors that escape a
// handler.
//
// No C++ exception may unwind out of a window procedure: under Wine it would pass through
// DispatchMessageW, on Windows x64 it may be swallowed or end the process. Every window
// procedure therefore runs its handler through Guarded(), which parks what escapes; the loop
// that dispatched the message shows it once DispatchMessageW has returned, and code that calls
// CreateWindowExW or SendMessageW itself takes it back with RaiseParked().
class Application {
public:
    explicit Application(std::string_view title);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one instance, while it exists.
    static Application& Instance();

    const std::wstring& Title() const { return title_; }

    // The first window created becomes the main window: keyboard navigation (Tab, arrows) in
    // every loop goes through its dialog manager, and error boxes are owned by it.
    void SetMainWindow(HWND main);
    HWND MainWindow() const { return main_; }

    // Takes and dispatches messages until the loop is asked to quit.
    void Run();
    // Dispatches what is pending now; the waits of a query call this in their nested loops.
    // Returns false once a quit request came in (which it puts back for the outer loop).
    bool ProcessMessages();

    // Called by window procedures with what escaped a handler.
    void Park(std::exception_ptr error);
    // Rethrows a parked exception, if any.
    void RaiseParked();

    // The exception display: EAbort shows nothing, every other error a box with the stop icon.
    void ShowException(std::exception_ptr error);

private:
    bool Dispatch(MSG& message);
    void ShowParked();

    std::wstring title_;
    HWND main_ = nullptr;
    std::exception_ptr parked_;
};

// The error box: the full-stop rule applied to `message` (UTF-8), the stop icon and one OK
// button. Start-up shows its failures with it once the application object is gone.
void ShowErrorBox(HWND owner, const std::wstring& title, std::string_view message);

// Registers one of the program's window classes unless it already is (a second window of the
// kind); fills in the size and the program's instance. False when the system refuses it.
bool RegisterWindowClass(WNDCLASSEXW windowClass);

// A plain message box (no icon, one OK button) captioned with the application's title.
void ShowMessage(HWND owner, const std::wstring& text);

// The object a window was created for (the last argument of CreateWindowExW), kept in the
// window's user data from WM_NCCREATE on; null for the few messages that come before it.
template <typename Owner>
Owner* WindowOwner(HWND window, UINT message, LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Runs `handler` and parks anything it throws with the application; returns `fallback` then.
template <typename Handler>
LRESULT Guarded(LRESULT fallback, Handler&& handler) noexcept {
    try {
        return handler();
    } catch (...) {
        Application::Instance().Park(std::current_exception());
        return fallback;
    }
}
