#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// On loopback a query, a window or a box takes milliseconds: the tests wait a few seconds for
// one, and only the tests of a time limit itself wait longer.
inline constexpr DWORD kWaitMs = 5000;
// The time limit the tests give a query, inside that wait, so that a query that hangs ends with
// the program's own words for the step it hung in.
inline constexpr int kQueryTimeOutMs = 3000;

// Bounds one wait of the thread that makes it. When the scope is not left within `ms`, the
// thread is sent WM_QUIT, which ends a query as quitting the program does, and the test fails
// naming `what`; a thread that does not come back even then ends the process, so that a broken
// program fails in seconds rather than at ctest's limit.
class WaitLimit {
public:
    explicit WaitLimit(std::string what, DWORD ms = kWaitMs);
    ~WaitLimit();
    WaitLimit(const WaitLimit&) = delete;
    WaitLimit& operator=(const WaitLimit&) = delete;

private:
    void Watch(DWORD thread);

    std::string what_;
    DWORD ms_;
    std::mutex mutex_;
    std::condition_variable over_;
    bool done_ = false;
    bool expired_ = false;
    std::thread watcher_;
};
