#include "core/history/utc_time.h"

#include <chrono>
#include <cstdio>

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
    return {year_month_day{sys_days{days{start / kSecondsPerDay}}}, t - start};
}

std::string DateOf(const Civil& civil) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(civil.date.year()),
                  static_cast<unsigned>(civil.date.month()),
                  static_cast<unsigned>(civil.date.day()));
    return text;
}

}  // namespace

UtcSeconds CivilUtc(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    const sys_days date{std::chrono::year{year} / std::chrono::month{month} /
                        std::chrono::day{day}};
    return static_cast<UtcSeconds>(date.time_since_epoch().count()) * kSecondsPerDay + hour * 3600 +
           minute * 60 + second;
}

bool IsCivilDate(int year, unsigned month, unsigned day) {
    return (std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}).ok();
}

UtcSeconds DayStart(UtcSeconds t) {
    // Floor division: a moment before 1970 belongs to the day that starts before it.
    UtcSeconds day = t / kSecondsPerDay;
    if (t % kSecondsPerDay < 0) --day;
    return day * kSecondsPerDay;
}

std::string MinuteText(UtcSeconds t) {
    const Civil civil = CivilOf(t);
    char time[64];
    std::snprintf(time, sizeof time, " %02lld:%02lld UTC", civil.secondOfDay / 3600,
                  civil.secondOfDay / 60 % 60);
    return DateOf(civil) + time;
}

std::string IsoText(UtcSeconds t) {
    const Civil civil = CivilOf(t);
    char time[64];
    std::snprintf(time, sizeof time, "T%02lld:%02lld:%02lldZ", civil.secondOfDay / 3600,
                  civil.secondOfDay / 60 % 60, civil.secondOfDay % 60);
    return DateOf(civil) + time;
}

std::string DateText(UtcSeconds t) { return DateOf(CivilOf(t)); }
