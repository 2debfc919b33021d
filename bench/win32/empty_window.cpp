// The start-up peer that shows how little a Win32 window needs: an empty window of the
// program's size and style, under Wine the floor of any window at all.
//
//   bench_empty_window.exe [--quit-on-paint]
#include <windows.h>

#include <cwchar>

#include "first_paint.h"
#include "peer_window.h"

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int showCommand) {
    if (std::wcsstr(commandLine, L"--quit-on-paint")) InstallFirstPaintProbe();
    HWND window = CreatePeerWindow(WindowProc, L"Empty", nullptr, nullptr);
    if (!window) return 1;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
