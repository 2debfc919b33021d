#pragma once

#include <windows.h>

// The start-up peers' top-level window: Skorvik.exe's style and client size (674 x 136), in
// the middle of the desktop, with the button face behind it. Registers its class first; the
// icons may be null. Null when the window cannot be made.
HWND CreatePeerWindow(WNDPROC procedure, const wchar_t* title, HICON icon, HICON smallIcon);
