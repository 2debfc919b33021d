/*
 * Turns the text of one end of a period into UTC seconds. Read walks the text with a Reader and
 * yields a Moment. DaysBack reads the "7d" form when a present time is given. ReadOrRefuse tries
 * that form first and throws when neither form fits. ParseSince and ParseUntil then decide what a
 * dropped fraction or a bare date means at their own end.
 */
#include "core/history/time_bounds.h"

#include <string>

#include "core/error/exception.h"

namespace {

// A point of the text as given: whole seconds, and whether a fraction or a bare date left
// more of it after them.
struct Moment {
    UtcSeconds at = 0;
    bool dateOnly = false;
    bool fraction = false;
};

// A cursor over the text. Take and TakeAny leave the position unchanged when they fail. Digits may
// stop partway, but every caller ends the parse when it fails.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ == text_.size(); }

    bool Take(char c) {
        if (AtEnd() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    bool TakeAny(std::string_view set, char* taken = nullptr) {
        if (AtEnd() || set.find(text_[pos_]) == std::string_view::npos) return false;
        if (taken) *taken = text_[pos_];
        ++pos_;
        return true;
    }

    // Exactly `count` decimal digits.
    std::optional<int> Digits(int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (AtEnd() || text_[pos_] < '0' || text_[pos_] > '9') return std::nullopt;
            value = value * 10 + (text_[pos_++] - '0');
        }
        return value;
    }

    // One or more digits; true when any of them is not zero.
    std::optional<bool> Fraction() {
        // Any number of digits is read, because only whether one of them is non-zero counts:
        // ".000" leaves the whole seconds exact, and ".001" does not.
        const size_t start = pos_;
        bool nonZero = false;
        while (!AtEnd() && text_[pos_] >= '0' && text_[pos_] <= '9')
            nonZero |= text_[pos_++] != '0';
        if (pos_ == start) return std::nullopt;
        return nonZero;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// More days back than any history holds; keeps the product far from overflowing.
constexpr UtcSeconds kMostDaysBack = 1'000'000;

// The days form is named in the message only when it could have been taken.
[[noreturn]] void Refuse(std::string_view text, bool daysTaken) {
    throw Exception(std::string("not a UTC date (2026-12-10), an ISO 8601 time with its zone "
                                "(2026-12-10T14:05:00Z)") +
                    (daysTaken ? " or a count of days back (7d)" : "") + ": " + std::string(text));
}

// "7d": that many times 24 hours before `now`, to the second.
std::optional<UtcSeconds> DaysBack(std::string_view text, UtcSeconds now) {
    // A lone "d" has no count and is refused; "0d" is accepted and yields `now` itself.
    if (text.size() < 2 || text.back() != 'd') return std::nullopt;
    UtcSeconds days = 0;
    for (const char c : text.substr(0, text.size() - 1)) {
        if (c < '0' || c > '9') return std::nullopt;
        days = days * 10 + (c - '0');
        // This is checked after each digit, so the count is refused as soon as it passes
        // 1,000,000, and days * 86400 stays far inside 64 bits.
        if (days > kMostDaysBack) return std::nullopt;
    }
    return now - days * kSecondsPerDay;
}

// Accepts YYYY-MM-DD alone, or followed by T, t or a blank and then HH:MM. Seconds (:SS) are
// optional, and a fraction after "." or "," may follow them. The zone, Z/z or a signed offset, is
// required. Any text left over is refused.
std::optional<Moment> Read(std::string_view text) {
    Reader in(text);
    const auto year = in.Digits(4);
    if (!year || !in.Take('-')) return std::nullopt;
    const auto month = in.Digits(2);
    if (!month || !in.Take('-')) return std::nullopt;
    const auto day = in.Digits(2);
    if (!day || !IsCivilDate(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)))
        return std::nullopt;
    const UtcSeconds date =
        CivilUtc(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
    if (in.AtEnd()) return Moment{date, true, false};

    if (!in.TakeAny("Tt ")) return std::nullopt;
    const auto hour = in.Digits(2);
    if (!hour || *hour > 23 || !in.Take(':')) return std::nullopt;
    const auto minute = in.Digits(2);
    if (!minute || *minute > 59) return std::nullopt;
    int second = 0;
    bool fraction = false;
    if (in.Take(':')) {
        const auto s = in.Digits(2);
        if (!s || *s > 59) return std::nullopt;
        second = *s;
        if (in.TakeAny(".,")) {
            const auto nonZero = in.Fraction();
            if (!nonZero) return std::nullopt;
            fraction = *nonZero;
        }
    }
    UtcSeconds offset = 0;
    char sign = 0;
    if (in.TakeAny("Zz")) {
    } else if (in.TakeAny("+-", &sign)) {
        const auto offsetHours = in.Digits(2);
        if (!offsetHours || *offsetHours > 23) return std::nullopt;
        int offsetMinutes = 0;
        // The minutes are optional, and so is the colon before them, so "+0200", "+02:00" and
        // "+02" all read as two hours.
        if (!in.AtEnd()) {
            in.Take(':');
            const auto m = in.Digits(2);
            if (!m || *m > 59) return std::nullopt;
            offsetMinutes = *m;
        }
        // An offset east of UTC is positive and is subtracted below, so "16:05+02:00" gives 14:05
        // UTC.
        offset = (sign == '-' ? -1 : 1) * (*offsetHours * 3600 + offsetMinutes * 60);
    } else {
        // A time without its zone could be anyone's local time.
        return std::nullopt;
    }
    if (!in.AtEnd()) return std::nullopt;
    return Moment{date + *hour * 3600 + *minute * 60 + second - offset, false, fraction};
}

// A count of days back is an instant: both ends of a period take it as it is.
Moment ReadOrRefuse(std::string_view text, std::optional<UtcSeconds> now) {
    // Tried only when `now` is known, and before Read, which never accepts text ending in "d".
    if (now) {
        if (const auto at = DaysBack(text, *now)) return Moment{*at, false, false};
    }
    const auto moment = Read(text);
    if (!moment) Refuse(text, now.has_value());
    return *moment;
}

}  // namespace

UtcSeconds ParseSince(std::string_view text, std::optional<UtcSeconds> now) {
    const Moment moment = ReadOrRefuse(text, now);
    // Whole seconds were truncated, so a start of 14:05:00.5 becomes 14:05:01, the first whole
    // second inside the period. A zero fraction changes nothing.
    return moment.at + (moment.fraction ? 1 : 0);
}

UtcSeconds ParseUntil(std::string_view text, std::optional<UtcSeconds> now) {
    const Moment moment = ReadOrRefuse(text, now);
    // A bare date reaches its last second, its midnight plus 86399. A days-back count or a time is
    // taken exactly.
    return moment.dateOnly ? moment.at + kSecondsPerDay - 1 : moment.at;
}
