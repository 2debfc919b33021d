#pragma once

#include <windows.h>

#include "platform/win32/application.h"
#include "platform/win32/socket_loop_http.h"
#include "platform/win32/winsock_http.h"

// The two Winsock GETs with what each needs to run, for tests that hold for both.

// The window's GET waits in the application's message loop.
struct WindowGet {
    Application application{"Skorvik v.0.1"};
    WinsockHttp http;
};

// The console program's GET waits on its own events; `interrupt` stands for Ctrl+C's.
struct LoopGet {
    LoopGet() : interrupt(CreateEventW(nullptr, TRUE, FALSE, nullptr)), http(interrupt) {}
    ~LoopGet() { CloseHandle(interrupt); }
    LoopGet(const LoopGet&) = delete;
    LoopGet& operator=(const LoopGet&) = delete;
    HANDLE interrupt;
    SocketLoopHttp http;
};
