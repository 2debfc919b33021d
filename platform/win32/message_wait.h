#pragma once

#include <windows.h>

#include "platform/win32/socket_loop_http.h"

class Application;

// The window's wait for a GET's handles: the window's messages wake it too, and it dispatches
// them, so that the window stays live while a query runs. A handler may open a box whose own
// loop runs until it is closed; a thread timer takes the GET's handles from that loop meanwhile,
// so that the page still comes and the time limit still counts.
class MessageWait final : public HandleWait {
public:
    // How often the GET's handles are taken while another loop runs.
    static constexpr UINT kPollMs = USER_TIMER_MINIMUM;

    explicit MessageWait(Application& application) : application_(application) {}

    DWORD For(DWORD count, const HANDLE* handles, DWORD ms, Polled& polled) override;

private:
    Application& application_;
};
