#pragma once

#include <windows.h>

// Ctrl+C (and Ctrl+Break) for a console program. Install() is the first thing the program
// does: until a handler is installed, Wine ends the process with 0 at a Ctrl+C. The handler
// runs on a thread of its own; it records the press, sets an event that a wait can watch
// beside its sockets or timer, and ends a blocking read of the console, which no event
// reaches. A second press ends the process with 130 at once.
namespace ctrl_c {

void Install();
bool Pressed() noexcept;
// Manual-reset, set from the first press on.
HANDLE Event() noexcept;

// While one lives on the thread that called Install(), a press cancels that thread's
// synchronous I/O (a read comes back with ERROR_OPERATION_ABORTED, or under Wine a console read
// with ERROR_INVALID_HANDLE). A press that came before it is seen by Pressed(): check that
// once it stands, before the read.
class CancelsBlockingIo {
public:
    CancelsBlockingIo();
    ~CancelsBlockingIo();
    CancelsBlockingIo(const CancelsBlockingIo&) = delete;
    CancelsBlockingIo& operator=(const CancelsBlockingIo&) = delete;
};

}  // namespace ctrl_c
