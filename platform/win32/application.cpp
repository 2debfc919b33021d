/*
 * Keeps the one application object reachable through a file-level pointer, runs the message loops,
 * and shows exceptions that window procedures parked once DispatchMessageW has returned. Run and
 * ProcessMessages both go through Dispatch, which shows anything parked after each message. Park
 * keeps only the first exception, and RaiseParked and ShowParked both empty the slot before they
 * act, so a parked error is raised or shown once.
 */
#include "platform/win32/application.h"

#include <utility>

#include "core/error/exception.h"
#include "platform/win32/text.h"

namespace {

// Set by the constructor and cleared by the destructor; Instance() dereferences it unchecked, so
// it is only valid while an Application lives.
Application* instance = nullptr;

}  // namespace

Application::Application(std::string_view title) : title_(WideFromUtf8(title)) { instance = this; }

Application::~Application() { instance = nullptr; }

Application& Application::Instance() { return *instance; }

void Application::Park(std::exception_ptr error) {
    // A second failure before the first was shown stays unshown; the first is what the user
    // needs to see.
    if (!parked_) parked_ = std::move(error);
}

void Application::RaiseParked() {
    if (!parked_) return;
    // Emptied before the rethrow, so a later call does not raise the same error again.
    std::exception_ptr error = std::exchange(parked_, nullptr);
    std::rethrow_exception(error);
}

void Application::ShowParked() {
    if (!parked_) return;
    // Emptied before the box opens, so an error parked while the box runs its own loop is kept as
    // the next one.
    ShowException(std::exchange(parked_, nullptr));
}

bool Application::Dispatch(MSG& message) {
    // False tells ProcessMessages to hand the quit request on; Run never gets here with WM_QUIT,
    // because GetMessageW returns 0 for it.
    if (message.message == WM_QUIT) return false;
    // IsDialogMessageW handles Tab and the arrows itself and returns true; such a message must not
    // be dispatched a second time.
    if (!main_ || !IsDialogMessageW(main_, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    ShowParked();
    return true;
}

void Application::SetMainWindow(HWND main) {
    // Only the first window is kept, and passing null clears it, so the next window set becomes
    // the main one.
    if (!main_ || !main) main_ = main;
}

void Application::Run() {
    // GetMessageW returns 0 for WM_QUIT and -1 on failure; both end the loop.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
}

bool Application::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!Dispatch(message)) {
            // The quit message was already taken from the queue, so it is posted again with the
            // same exit code.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
    }
    return true;
}

void Application::ShowException(std::exception_ptr error) {
    // A window that holds the mouse capture is told to cancel its mode before the box opens.
    if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
    // Rethrowing is how the type is told apart: EAbort ends quietly, and anything else falls
    // through to the box.
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    ShowErrorBox(main_, title_, MessageOf(error));
}

void ShowErrorBox(HWND owner, const std::wstring& title, std::string_view message) {
    MessageBoxW(owner, WideFromUtf8(ErrorDisplayText(message)).c_str(), title.c_str(),
                MB_OK | MB_ICONSTOP);
}

bool RegisterWindowClass(WNDCLASSEXW windowClass) {
    windowClass.cbSize = sizeof windowClass;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    WNDCLASSEXW registered{};
    // An existing class counts as success, so a second window of the same kind does not fail on
    // RegisterClassExW.
    return GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &registered) ||
           RegisterClassExW(&windowClass);
}

void ShowMessage(HWND owner, const std::wstring& text) {
    MessageBoxW(owner, text.c_str(), Application::Instance().Title().c_str(), MB_OK);
}
