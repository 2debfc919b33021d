/*
 * Converts between UTC seconds and civil dates through std::chrono's calendar, and prints them.
 * CivilOf splits a moment into its day and its second within that day. The text functions build
 * their output with AppendPadded rather than a stream or printf.
 */
#include "core/history/utc_time.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

struct Civil {
    year_month_day date;
    long long secondOfDay;
};

Civil CivilOf(UtcSeconds t) {
    const UtcSeconds start = DayStart(t);
    // DayStart floors, so secondOfDay is always 0 to 86399, even for moments before 1970.
    return {year_month_day{sys_days{days{start / kSecondsPerDay}}}, t - start};
}

// `value` in at least `width` characters, zeros after a minus sign, as printf's "%0*lld" does;
// by hand, since a report or a history of many looks prints two a look.
void AppendPadded(std::string& text, long long value, int width) {
    // Enough room for the 19 digits of any 64-bit magnitude.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value).ptr;
    if (value < 0) {
        text += '-';
        // The sign counts toward the width: -5 in width 4 gives "-005".
        --width;
    }
    text.append(static_cast<size_t>(std::max<long long>(width - (end - digits), 0)), '0');
    text.append(digits, end);
}

std::string DateOf(const Civil& civil) {
    std::string text;
    AppendPadded(text, static_cast<int>(civil.date.year()), 4);
    text += '-';
    AppendPadded(text, static_cast<unsigned>(civil.date.month()), 2);
    text += '-';
    AppendPadded(text, static_cast<unsigned>(civil.date.day()), 2);
    return text;
}

}  // namespace

UtcSeconds CivilUtc(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    const sys_days date{std::chrono::year{year} / std::chrono::month{month} /
                        std::chrono::day{day}};
    // The day count since the epoch is multiplied by 86400, and the time parts are added as given,
    // so an hour of 25 simply runs into the next day.
    return static_cast<UtcSeconds>(date.time_since_epoch().count()) * kSecondsPerDay + hour * 3600 +
           minute * 60 + second;
}

bool IsCivilDate(int year, unsigned month, unsigned day) {
    return (std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}).ok();
}

UtcSeconds DayStart(UtcSeconds t) {
    // Floor division: a moment before 1970 belongs to the day that starts before it.
    UtcSeconds day = t / kSecondsPerDay;
    // Example: t = -1 truncates to day 0 with remainder -1, so day becomes -1 and the start is
    // -86400.
    if (t % kSecondsPerDay < 0) --day;
    return day * kSecondsPerDay;
}

std::string MinuteText(UtcSeconds t) {
    const Civil civil = CivilOf(t);
    std::string text = DateOf(civil);
    text += ' ';
    // Seconds are dropped, not rounded: 14:05:59 prints as 14:05.
    AppendPadded(text, civil.secondOfDay / 3600, 2);
    text += ':';
    AppendPadded(text, civil.secondOfDay / 60 % 60, 2);
    return text += " UTC";
}

std::string IsoText(UtcSeconds t) {
    const Civil civil = CivilOf(t);
    std::string text = DateOf(civil);
    text += 'T';
    AppendPadded(text, civil.secondOfDay / 3600, 2);
    text += ':';
    AppendPadded(text, civil.secondOfDay / 60 % 60, 2);
    text += ':';
    AppendPadded(text, civil.secondOfDay % 60, 2);
    return text += 'Z';
}

std::string DateText(UtcSeconds t) { return DateOf(CivilOf(t)); }

std::string OffsetText(int offset) {
    std::string text(1, offset < 0 ? '-' : '+');
    // Seconds beyond whole minutes are dropped: -19800 gives 330 minutes and "-05:30".
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    AppendPadded(text, minutes / 60, 2);
    text += ':';
    AppendPadded(text, minutes % 60, 2);
    return text;
}

std::string LocalMinuteText(UtcSeconds t, int offset) {
    // The offset is applied before the split, so the date is the local one too: 23:30 UTC at
    // +03:00 becomes the next day's 02:30.
    const Civil civil = CivilOf(t + offset);
    std::string text = DateOf(civil);
    text += ' ';
    AppendPadded(text, civil.secondOfDay / 3600, 2);
    text += ':';
    AppendPadded(text, civil.secondOfDay / 60 % 60, 2);
    return text += ' ' + OffsetText(offset);
}
