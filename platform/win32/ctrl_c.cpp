#include "platform/win32/ctrl_c.h"

#include <atomic>

namespace ctrl_c {
namespace {

constexpr int kInterruptedStatus = 130;

std::atomic<int> presses{0};
HANDLE pressedEvent = nullptr;
// The thread that installed the handler, and whether it is in I/O that a press ends.
HANDLE mainThread = nullptr;
std::atomic<bool> blocked{false};

BOOL WINAPI OnControl(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
    if (presses.fetch_add(1) > 0) ExitProcess(kInterruptedStatus);
    SetEvent(pressedEvent);
    // The blocked thread may only be about to start its read, which a cancel would miss: try
    // again until it has left the read.
    for (int tries = 0; tries < 200 && blocked.load(); ++tries) {
        CancelSynchronousIo(mainThread);
        Sleep(10);
    }
    return TRUE;
}

}  // namespace

void Install() {
    if (!pressedEvent) {
        pressedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread,
                        0, FALSE, DUPLICATE_SAME_ACCESS);
    }
    SetConsoleCtrlHandler(OnControl, TRUE);
}

bool Pressed() noexcept { return presses.load() > 0; }

HANDLE Event() noexcept { return pressedEvent; }

CancelsBlockingIo::CancelsBlockingIo() { blocked.store(true); }

CancelsBlockingIo::~CancelsBlockingIo() { blocked.store(false); }

}  // namespace ctrl_c
