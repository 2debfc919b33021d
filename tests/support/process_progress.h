#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

// Whether a program under test has gone wrong, measured in its progress rather than in seconds
// alone, so that a loaded machine, which slows a correct program down, cannot fail it: the
// program and the processes it started (an emulator's, say) are stuck once they have run on no
// processor and written nothing for `limit`; a program that hangs does neither, and fails after
// that long. One that spins is stopped by the bound on the processor time it may take, which a
// load does not stretch: a run takes milliseconds of it. One that hangs but wakes now and then
// is stopped at kWallBound, twelve times what the limit was before it was measured so, which
// no load on a machine that still runs its tests reaches. Linux only (/proc).
class ProcessProgress {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::nanoseconds kCpuBound = std::chrono::seconds(20);
    static constexpr std::chrono::seconds kWallBound{60};

    ProcessProgress(pid_t pid, std::chrono::milliseconds limit)
        : pid_(pid), limit_(limit), start_(Clock::now()), since_(start_) {}

    // Called now and then while the program runs, with the bytes it has written so far.
    bool Stuck(std::int64_t written) {
        const std::int64_t cpu = TreeCpuNs(pid_);
        if (cpu > kCpuBound.count() || Clock::now() - start_ >= kWallBound) return true;
        if (cpu != cpu_ || written != written_) {
            cpu_ = cpu;
            written_ = written;
            since_ = Clock::now();
            return false;
        }
        return Clock::now() - since_ >= limit_;
    }

    std::chrono::milliseconds Limit() const { return limit_; }

    // Nanoseconds of processor time that `pid` and every process under it have run.
    static std::int64_t TreeCpuNs(pid_t pid) {
        const std::string process = "/proc/" + std::to_string(pid);
        std::int64_t ns = 0;
        std::ifstream(process + "/schedstat") >> ns;
        std::ifstream children(process + "/task/" + std::to_string(pid) + "/children");
        for (pid_t child; children >> child;) ns += TreeCpuNs(child);
        return ns;
    }

private:
    pid_t pid_;
    std::chrono::milliseconds limit_;
    Clock::time_point start_;
    Clock::time_point since_;
    std::int64_t cpu_ = -1;
    std::int64_t written_ = -1;
};
