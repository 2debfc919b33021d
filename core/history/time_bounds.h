#pragma once

#include <optional>
#include <string_view>

#include "core/history/utc_time.h"

// The period a history or a report covers; both ends inclusive, either may be open.
struct TimeBounds {
    std::optional<UtcSeconds> since;
    std::optional<UtcSeconds> until;

    bool Holds(UtcSeconds t) const { return (!since || t >= *since) && (!until || t <= *until); }
};

// The start of a period from "2026-12-10" (that day's first second, UTC) or an ISO 8601 time
// with its zone, such as "2026-12-10T14:05:00Z" or "2026-12-10T16:05+02:00". A fraction of a
// second rounds into the period. Given `now`, a count of days followed by "d" ("7d") is also
// taken: that many times 24 hours before `now`, so that a weekly run needs no date typed.
// Throws Exception when the text is none of these.
UtcSeconds ParseSince(std::string_view text, std::optional<UtcSeconds> now = std::nullopt);

// The end of a period, read as ParseSince reads it; a date means up to its last second.
UtcSeconds ParseUntil(std::string_view text, std::optional<UtcSeconds> now = std::nullopt);
