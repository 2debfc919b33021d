#pragma once

#include <cstdint>
#include <string>

// Seconds since 1970-01-01 00:00:00 UTC, leap seconds not counted: the time a look was taken.
using UtcSeconds = std::int64_t;

inline constexpr UtcSeconds kSecondsPerDay = 24 * 60 * 60;

// The moment of a civil UTC date and time; the parts are taken as they are, unchecked.
UtcSeconds CivilUtc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                    int second = 0);

// Whether year-month-day names a day of the proleptic Gregorian calendar.
bool IsCivilDate(int year, unsigned month, unsigned day);

// 00:00:00 of the day that holds `t`.
UtcSeconds DayStart(UtcSeconds t);

// "2026-12-10 14:05 UTC", as a person reads it beside a record.
std::string MinuteText(UtcSeconds t);

// "2026-12-10T14:05:09Z", as data carries it.
std::string IsoText(UtcSeconds t);

// "2026-12-10".
std::string DateText(UtcSeconds t);

// "+03:00", "-05:30", "+00:00": an offset from UTC in seconds, as ISO 8601 writes it.
std::string OffsetText(int offset);

// "2026-12-10 17:05 +03:00": the local time that `offset` seconds east of UTC makes of `t`.
std::string LocalMinuteText(UtcSeconds t, int offset);
