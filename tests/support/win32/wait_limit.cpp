#include "support/win32/wait_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace {

// How long a thread sent WM_QUIT has to come back before the process ends.
constexpr DWORD kComeBackMs = 3000;

}  // namespace

WaitLimit::WaitLimit(std::string what, DWORD ms)
    : what_(std::move(what)),
      ms_(ms),
      watcher_([this, thread = GetCurrentThreadId()] { Watch(thread); }) {}

WaitLimit::~WaitLimit() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    over_.notify_all();
    watcher_.join();
    if (!expired_) return;
    // The quit was for the wait alone, not for the loops of the test that follow.
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    ADD_FAILURE() << "gave up waiting for " << what_ << " after " << ms_ << " ms";
}

void WaitLimit::Watch(DWORD thread) {
    std::unique_lock lock(mutex_);
    if (over_.wait_for(lock, std::chrono::milliseconds(ms_), [this] { return done_; })) return;
    expired_ = true;
    PostThreadMessageW(thread, WM_QUIT, 0, 0);
    if (over_.wait_for(lock, std::chrono::milliseconds(kComeBackMs), [this] { return done_; }))
        return;
    std::fprintf(stderr,
                 "gave up waiting for %s after %lu ms, and the wait did not end at a quit\n",
                 what_.c_str(), static_cast<unsigned long>(ms_));
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
}
