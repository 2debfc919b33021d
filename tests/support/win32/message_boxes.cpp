/*
 * A watcher thread, started by the constructor, looks every 10 ms for a visible system dialog
 * owned by this process. It reads the dialog's caption, text, icon and button count into a
 * SeenBox, runs the optional callback, records the box under the mutex and presses OK. It then
 * waits for that window to go before looking again. Seen copies the record under the same mutex,
 * so the test thread can read it while the watcher runs. The destructor sets stop_ and joins the
 * thread, which also ends a wait for a box that does not close.
 */
#include "support/win32/message_boxes.h"

#include <chrono>

namespace {

// Message boxes are dialogs of the system class; the program's are the only ones here.
BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    // #32770 is the system dialog class. Returning FALSE stops EnumWindows at the first visible
    // dialog of any process, and Watch checks its owner afterwards.
    if (std::wstring(className) == L"#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Carries the SeenBox through EnumChildWindows' LPARAM.
struct Reading {
    SeenBox* box;
};

BOOL CALLBACK ReadChild(HWND child, LPARAM data) {
    SeenBox& box = *reinterpret_cast<Reading*>(data)->box;
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    const std::wstring kind(className);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    if (kind == L"Static" || kind == L"STATIC") {
        // An icon static gives its handle through STM_GETICON. Any other static gives its text,
        // and the last non-empty one found wins.
        if ((style & SS_TYPEMASK) == SS_ICON) {
            box.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        } else {
            wchar_t text[1024] = {};
            GetWindowTextW(child, text, 1024);
            if (text[0]) box.text = text;
        }
    } else if ((kind == L"Button" || kind == L"BUTTON") && IsWindowVisible(child)) {
        ++box.buttons;
    }
    return TRUE;
}

}  // namespace

// thread_ is declared last, so every member Watch uses is built before the thread starts.
MessageBoxCloser::MessageBoxCloser(std::function<void()> whileOpen)
    : whileOpen_(std::move(whileOpen)), thread_([this] { Watch(); }) {}

MessageBoxCloser::~MessageBoxCloser() {
    // The watcher sees this at its next check of the loop, or within 5 ms while it waits for a box
    // to close.
    stop_ = true;
    thread_.join();
}

std::vector<SeenBox> MessageBoxCloser::Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
}

void MessageBoxCloser::Watch() {
    const DWORD process = GetCurrentProcessId();
    while (!stop_) {
        HWND box = nullptr;
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
        DWORD owner = 0;
        if (box) GetWindowThreadProcessId(box, &owner);
        if (box && owner == process) {
            SeenBox seen;
            wchar_t caption[256] = {};
            GetWindowTextW(box, caption, 256);
            seen.caption = caption;
            Reading reading{&seen};
            EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&reading));
            // The callback runs while the box still stands, before it is recorded and closed.
            if (whileOpen_) whileOpen_();
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(seen);
            }
            // Sent as the OK button would send it. SendMessageW returns only once the box's thread
            // has handled it.
            SendMessageW(box, WM_COMMAND, IDOK, 0);
            // Waiting for the window to go keeps the same box from being read and recorded twice.
            while (IsWindow(box) && !stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
