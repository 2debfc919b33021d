// Waits for a visible top-level window with the given title, closes it with WM_CLOSE and
// waits for its process to end; exits with that process's exit code, or 100 when no window
// came up within 20 s, 101 when its process did not end within 20 s.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    HWND window = nullptr;
    for (int i = 0; i < 1000 && !window; ++i) {
        window = FindWindowW(nullptr, argv[1]);
        if (window && !IsWindowVisible(window)) window = nullptr;
        if (!window) Sleep(20);
    }
    if (!window) return 100;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (!process) return 102;
    if (WaitForSingleObject(process, 20000) != WAIT_OBJECT_0) return 101;
    DWORD exitCode = 103;
    GetExitCodeProcess(process, &exitCode);
    CloseHandle(process);
    return static_cast<int>(exitCode);
}
