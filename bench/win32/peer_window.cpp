/*
 * Registers a window class around a caller's procedure and creates a centred top-level window of
 * that class.
 */
#include "peer_window.h"

#include <algorithm>

HWND CreatePeerWindow(WNDPROC procedure, const wchar_t* title, HICON icon, HICON smallIcon) {
    constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"PeerWindow";
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    // A second call fails here because the class name is already registered, so it returns null.
    if (!RegisterClassExW(&windowClass)) return nullptr;

    // These are client dimensions; AdjustWindowRectEx grows them by the caption and borders of
    // kStyle, without a menu.
    RECT outer{0, 0, 674, 136};
    AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    // The window is centred on the virtual screen, and its position is clamped at 0 when it is
    // larger than the screen.
    return CreateWindowExW(0, L"PeerWindow", title, kStyle,
                           std::max(0, (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2),
                           std::max(0, (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2), width,
                           height, nullptr, nullptr, instance, nullptr);
}
