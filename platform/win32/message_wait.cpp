#include "platform/win32/message_wait.h"

#include "platform/win32/application.h"

namespace {

// The poll timer of the thread that runs the windows. Setting and killing a timer are trips to
// the system (to wineserver under Wine), so it is not set and killed around every dispatch: it
// is set at the first dispatch it may be needed for and stays while the GET is quick, which on
// loopback is far less than one tick. A tick finds out whether it is needed: not while our own
// wait has run since the last one, which tells that the GET is slow, and not once no GET
// dispatches, which tells that the GET is over.
struct PollTimer {
    UINT_PTR id = 0;
    // The GET whose messages are being dispatched; a GET from a handler stands in for the
    // outer one while it runs.
    HandleWait::Polled* dispatching = nullptr;
    // Our own waits begun, and how many the last tick (or the setting of the timer) saw.
    unsigned waits = 0;
    unsigned waitsAtTick = 0;
    // A tick came since our own wait last looked: the timer has done its part.
    bool ticked = false;
} timer;

void Kill() {
    if (timer.id) KillTimer(nullptr, timer.id);
    timer.id = 0;
    timer.ticked = false;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!timer.dispatching) return Kill();
    // No wait of ours began since the last tick: another loop holds the thread.
    if (timer.waits == timer.waitsAtTick) timer.dispatching->Poll();
    timer.waitsAtTick = timer.waits;
    timer.ticked = true;
}

// The timer is set before our own loop dispatches anything, so that a box opened by what is
// dispatched finds it running.
void Arm() {
    if (timer.id) return;
    timer.id = SetTimer(nullptr, 0, MessageWait::kPollMs, Tick);
    timer.waitsAtTick = timer.waits;
}

class Dispatching {
public:
    explicit Dispatching(HandleWait::Polled& polled) : outer_(timer.dispatching) {
        timer.dispatching = &polled;
    }
    ~Dispatching() { timer.dispatching = outer_; }
    Dispatching(const Dispatching&) = delete;
    Dispatching& operator=(const Dispatching&) = delete;

private:
    HandleWait::Polled* outer_;
};

}  // namespace

DWORD MessageWait::For(DWORD count, const HANDLE* handles, DWORD ms, Polled& polled) {
    // A slow GET: our own wait takes the handles, and the next dispatch sets the timer again. A
    // GET from a handler leaves it to the outer one, whose dispatch may still open a box.
    if (timer.ticked && !timer.dispatching) Kill();
    ++timer.waits;
    // Without MWMO_INPUTAVAILABLE a message that a PeekMessage has already seen, and left in
    // the queue, would not end the wait.
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(count, handles, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke != WAIT_OBJECT_0 + count) return woke;
    Arm();
    const Dispatching dispatching(polled);
    return application_.ProcessMessages() ? WAIT_TIMEOUT : kQuit;
}
