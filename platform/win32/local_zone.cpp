/*
 * Finds the local offset at a UTC instant. The seconds are turned into a FILETIME, Windows
 * converts that UTC time to local time under the zone read at construction, and the difference is
 * returned in seconds.
 */
#include "platform/win32/local_zone.h"

namespace {

// 100-nanosecond intervals from 1601-01-01, the epoch of FILETIME, to 1970-01-01.
constexpr long long kTicksPerSecond = 10'000'000;
// This is 11,644,473,600 seconds at 10,000,000 ticks each.
constexpr long long kEpochTicks = 116'444'736'000'000'000;

long long Ticks(const SYSTEMTIME& time) {
    FILETIME file = {};
    SystemTimeToFileTime(&time, &file);
    ULARGE_INTEGER ticks;
    ticks.LowPart = file.dwLowDateTime;
    ticks.HighPart = file.dwHighDateTime;
    return static_cast<long long>(ticks.QuadPart);
}

}  // namespace

WindowsLocalZone::WindowsLocalZone()
    : known_(GetTimeZoneInformation(&zone_) != TIME_ZONE_ID_INVALID) {}

int WindowsLocalZone::OffsetAt(UtcSeconds t) const {
    ULARGE_INTEGER ticks;
    ticks.QuadPart = static_cast<ULONGLONG>(t * kTicksPerSecond + kEpochTicks);
    FILETIME file;
    file.dwLowDateTime = ticks.LowPart;
    file.dwHighDateTime = ticks.HighPart;
    SYSTEMTIME utc = {};
    SYSTEMTIME local = {};
    // Before 1601 there is no FILETIME; a look is never taken there.
    if (!FileTimeToSystemTime(&file, &utc)) return 0;
    // An unknown zone, or a conversion that fails, reads as offset 0, the same as UTC.
    if (!known_ || !SystemTimeToTzSpecificLocalTime(&zone_, &utc, &local)) return 0;
    // Both times go back through Ticks; for example, local 14:00 against UTC 12:00 gives
    // 72,000,000,000 ticks, or 7200 seconds.
    return static_cast<int>((Ticks(local) - Ticks(utc)) / kTicksPerSecond);
}
