#include "platform/win32/message_wait.h"

#include "platform/win32/application.h"

namespace {

// The GET whose messages are being dispatched; one GET runs at a time.
HandleWait::Polled* dispatching = nullptr;

void CALLBACK PollTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (dispatching) dispatching->Poll();
}

// The timer runs while messages are dispatched, and only then: our own wait takes the handles
// at once.
class PolledWhileDispatching {
public:
    explicit PolledWhileDispatching(HandleWait::Polled& polled)
        : outer_(dispatching), timer_(SetTimer(nullptr, 0, MessageWait::kPollMs, PollTimer)) {
        dispatching = &polled;
    }
    ~PolledWhileDispatching() {
        if (timer_) KillTimer(nullptr, timer_);
        dispatching = outer_;
    }
    PolledWhileDispatching(const PolledWhileDispatching&) = delete;
    PolledWhileDispatching& operator=(const PolledWhileDispatching&) = delete;

private:
    HandleWait::Polled* outer_;
    UINT_PTR timer_;
};

}  // namespace

DWORD MessageWait::For(DWORD count, const HANDLE* handles, DWORD ms, Polled& polled) {
    // Without MWMO_INPUTAVAILABLE a message that a PeekMessage has already seen, and left in
    // the queue, would not end the wait.
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(count, handles, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke != WAIT_OBJECT_0 + count) return woke;
    const PolledWhileDispatching whileDispatching(polled);
    return application_.ProcessMessages() ? WAIT_TIMEOUT : kQuit;
}
