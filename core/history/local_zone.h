#pragma once

#include "core/history/utc_time.h"

// The user's time zone as the system knows it. The core cannot ask for it: GCC 12's library has
// no std::chrono::current_zone, and the C runtime's own answer is not to be trusted everywhere
// (under Wine, %z of mingw's runtime gives "Eu" and the UTC hour). Each program's main hands in
// the system's.
class LocalZone {
public:
    virtual ~LocalZone() = default;
    // Seconds east of UTC in force at `t`: 10800 in Moscow, -18000 in New York in winter.
    virtual int OffsetAt(UtcSeconds t) const = 0;
};

// One offset at every moment; UTC by default.
class FixedZone : public LocalZone {
public:
    explicit FixedZone(int offset = 0) : offset_(offset) {}
    int OffsetAt(UtcSeconds) const override { return offset_; }

private:
    int offset_;
};
