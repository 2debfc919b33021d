/*
 * Checks how period bounds are read from text and how UTC seconds are written back. ParseSince and
 * ParseUntil take the same text to the first and the last second it covers, so a date spans its
 * whole day while a zoned time is a single instant. A count of days needs a clock value to count
 * back from.
 */
#include "core/history/time_bounds.h"

#include <gtest/gtest.h>

#include "core/error/exception.h"

namespace {

// The expected first and last second of the period the text names; they differ here only for a
// whole date or a fractional second.
struct BoundCase {
    const char* text;
    UtcSeconds since;
    UtcSeconds until;
};

TEST(TimeBounds, ReadDatesAndFullTimes) {
    // Midnight of the day, so each case adds seconds of the day: 14:05:09 is 14*3600 + 5*60 + 9 =
    // 50709.
    const UtcSeconds day = CivilUtc(2026, 12, 10);
    // An offset is taken off to reach UTC: +02:00 subtracts 7200, -0130 adds 5400, and 00:30+01
    // lands 1800 seconds before midnight.
    const BoundCase cases[] = {
        {"2026-12-10", day, day + kSecondsPerDay - 1},
        {"2024-02-29", CivilUtc(2024, 2, 29), CivilUtc(2024, 3, 1) - 1},
        {"2026-12-10T14:05:09Z", day + 50709, day + 50709},
        {"2026-12-10t14:05z", day + 50700, day + 50700},
        {"2026-12-10 14:05:09+02:00", day + 50709 - 7200, day + 50709 - 7200},
        {"2026-12-10T14:05:09-0130", day + 50709 + 5400, day + 50709 + 5400},
        {"2026-12-10T00:30+01", day - 1800, day - 1800},
        // A fraction rounds into the period: a look at 14:05:09 is before 14:05:09.5.
        {"2026-12-10T14:05:09.5Z", day + 50710, day + 50709},
        {"2026-12-10T14:05:09,000Z", day + 50709, day + 50709},
    };
    for (const BoundCase& c : cases) {
        EXPECT_EQ(ParseSince(c.text), c.since) << c.text;
        EXPECT_EQ(ParseUntil(c.text), c.until) << c.text;
    }
}

// A time without a zone, hour 24, second 60, a one-digit offset, a 24-hour offset, a trailing
// blank and other separators are refused.
TEST(TimeBounds, RefuseWhatIsNotAUtcDateOrAZonedTime) {
    for (const char* text :
         {"", "2026-12", "2026-13-01", "2026-02-29", "2026-12-32", "26-12-10", "2026-12-10T",
          "2026-12-10T14:05", "2026-12-10T24:00Z", "2026-12-10T14:60Z", "2026-12-10T14:05:60Z",
          "2026-12-10T14:05:09.Z", "2026-12-10T14:05Z ", "2026-12-10T14:05+2", "yesterday",
          "2026-12-10T14:05+24:00", "2026/12/10"}) {
        EXPECT_THROW(ParseSince(text), Exception) << text;
    }
}

// A day count is an instant N * kSecondsPerDay before the given clock; leading zeros are read,
// while case, signs, blanks, fractions, other units and oversized counts are refused.
TEST(TimeBounds, CountDaysBackFromNowAtBothEnds) {
    const UtcSeconds now = CivilUtc(2026, 12, 17, 23, 4, 11);
    const struct {
        const char* text;
        UtcSeconds at;
    } cases[] = {
        {"7d", now - 7 * kSecondsPerDay},
        {"0d", now},
        {"007d", now - 7 * kSecondsPerDay},
        {"36500d", now - 36500 * kSecondsPerDay},
    };
    for (const auto& c : cases) {
        // An instant, not a date: the end takes it to the second too.
        EXPECT_EQ(ParseSince(c.text, now), c.at) << c.text;
        EXPECT_EQ(ParseUntil(c.text, now), c.at) << c.text;
    }
    // The dated forms read as they did.
    EXPECT_EQ(ParseUntil("2026-12-10", now), CivilUtc(2026, 12, 11) - 1);
    for (const char* text : {"d", "7", "7D", "-7d", "+7d", "7 d", " 7d", "7dd", "1.5d", "7h",
                             "99999999999999999999d", "1000001d"}) {
        EXPECT_THROW(ParseSince(text, now), Exception) << text;
    }
    // Without a clock there is nothing to count back from.
    EXPECT_THROW(ParseSince("7d"), Exception);
}

TEST(TimeBounds, HoldBothEndsInclusive) {
    const TimeBounds period{10, 20};
    EXPECT_FALSE(period.Holds(9));
    EXPECT_TRUE(period.Holds(10));
    EXPECT_TRUE(period.Holds(20));
    EXPECT_FALSE(period.Holds(21));
    // A default TimeBounds holds -1, a second before the epoch.
    EXPECT_TRUE(TimeBounds{}.Holds(-1));
}

TEST(UtcTime, WritesCivilTimes) {
    EXPECT_EQ(IsoText(CivilUtc(2026, 12, 10, 14, 5, 9)), "2026-12-10T14:05:09Z");
    // The seconds are dropped, not rounded: 14:05:59 is written as 14:05.
    EXPECT_EQ(MinuteText(CivilUtc(2026, 12, 10, 14, 5, 59)), "2026-12-10 14:05 UTC");
    EXPECT_EQ(IsoText(-1), "1969-12-31T23:59:59Z");
    EXPECT_EQ(DateText(CivilUtc(2000, 2, 29, 23, 59, 59)), "2000-02-29");
    // Years before 1000 keep four digits.
    EXPECT_EQ(IsoText(CivilUtc(7, 1, 2, 3, 4, 5)), "0007-01-02T03:04:05Z");
}

}  // namespace
