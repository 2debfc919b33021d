#pragma once

#include <windows.h>

#include "platform/win32/application.h"
#include "platform/win32/message_wait.h"
#include "platform/win32/socket_loop_http.h"

// The GET with each of its waits, with what each needs to run, for tests that hold for both.

// The window's wait dispatches the application's messages; nothing but a quit interrupts it.
struct WindowGet {
    Application application{"Skorvik v.0.1"};
    MessageWait wait{application};
    SocketLoopHttp http{nullptr, &wait};
};

// The console program's waits on its own events; `interrupt` stands for Ctrl+C's.
struct LoopGet {
    LoopGet() : interrupt(CreateEventW(nullptr, TRUE, FALSE, nullptr)), http(interrupt) {}
    ~LoopGet() { CloseHandle(interrupt); }
    LoopGet(const LoopGet&) = delete;
    LoopGet& operator=(const LoopGet&) = delete;
    HANDLE interrupt;
    SocketLoopHttp http;
};
