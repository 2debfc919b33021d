/*
 * Times a program's first window paint from inside its own thread by using two thread hooks that
 * share the namespace globals below. The CBT hook subclasses the first top-level window the thread
 * creates. When that window handles its first WM_PAINT, the subclass posts a registered thread
 * message. When the loop removes that message, the message hook paints whatever is still pending,
 * flushes, writes the line and asks the loop to quit. InstallFirstPaintProbe must run before that
 * window is created.
 */
#include "first_paint.h"

#include <windows.h>

namespace {

HHOOK createHook = nullptr;
HHOOK messageHook = nullptr;
HWND watched = nullptr;
WNDPROC watchedProc = nullptr;
UINT paintedMessage = 0;
bool painted = false;

LRESULT CALLBACK WatchedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The original procedure runs first, so the window is fully painted before the notice is
    // posted.
    const LRESULT result = CallWindowProcW(watchedProc, window, message, wParam, lParam);
    if (message == WM_PAINT && !painted) {
        painted = true;
        // Taken by the loop once this paint, and the children's that UpdateWindow sends after
        // it, are done.
        PostThreadMessageW(GetCurrentThreadId(), paintedMessage, 0, 0);
    }
    return result;
}

LRESULT CALLBACK CreateHook(int code, WPARAM wParam, LPARAM lParam) {
    // Only the first qualifying window is watched; later windows pass through unchanged.
    if (code == HCBT_CREATEWND && !watched) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        // A message-only window's parent is not the desktop, so it is skipped here.
        if (!(create->style & (WS_CHILD | WS_POPUP)) &&
            GetAncestor(window, GA_PARENT) == GetDesktopWindow()) {
            watched = window;
            // The previous procedure returned here is what WatchedProc forwards every message to.
            watchedProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchedProc)));
        }
    }
    return CallNextHookEx(createHook, code, wParam, lParam);
}

LRESULT CALLBACK MessageHook(int code, WPARAM wParam, LPARAM lParam) {
    auto* message = reinterpret_cast<MSG*>(lParam);
    // The hook also sees PM_NOREMOVE peeks; acting only on removal runs this once. A null hwnd
    // marks a thread message.
    if (code == HC_ACTION && wParam == PM_REMOVE && !message->hwnd &&
        message->message == paintedMessage) {
        // Turning it into WM_NULL leaves the program's loop nothing to act on.
        message->message = WM_NULL;
        // Whatever of the window is still unpainted is painted now, so that a window painted
        // from its message queue is timed as one painted by UpdateWindow.
        RedrawWindow(watched, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        FlushWindowSurfaces();
        DWORD written = 0;
        // Eight is the length of "painted\n" without its terminator.
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "painted\n", 8, &written, nullptr);
        PostQuitMessage(0);
    }
    return CallNextHookEx(messageHook, code, wParam, lParam);
}

}  // namespace

void InstallFirstPaintProbe() {
    paintedMessage = RegisterWindowMessageW(L"SkorvikBenchFirstPaint");
    // Both hooks are bound to this thread only, with no module.
    createHook = SetWindowsHookExW(WH_CBT, CreateHook, nullptr, GetCurrentThreadId());
    messageHook = SetWindowsHookExW(WH_GETMESSAGE, MessageHook, nullptr, GetCurrentThreadId());
}

void FlushWindowSurfaces() {
    GdiFlush();
    // A zero timeout with no handles returns at once; the call is made only for the wait it
    // performs.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}
