/*
 * Reads the page's numbers into an exact scaled integer and spells the difference of two of them
 * as a decimal. Both difference functions first bring the two numbers to the larger of their
 * decimal counts, subtract as integers, then put the point back, so no floating-point rounding
 * enters. Only Value() goes through a double.
 */
#include "core/history/field_number.h"

#include <cmath>

namespace {

// Eighteen digits always fit an int64 with room for a shift of the scale.
constexpr size_t kMaxDigits = 18;

// Multiplies by 10 once for each missing decimal place: 27 with 0 decimals, raised to 1 decimal,
// becomes 270.
std::int64_t Scaled(const FieldNumber& number, int decimals) {
    std::int64_t scaled = number.scaled;
    for (int i = number.decimals; i < decimals; ++i) scaled *= 10;
    return scaled;
}

// Pads with zeros so that at least one digit comes before the point: 5 on one decimal is "5",
// padded to "05", then "0.5". The sign is taken off first and put back in front.
std::string Decimal(std::int64_t scaled, int decimals) {
    const bool negative = scaled < 0;
    std::string digits = std::to_string(negative ? -scaled : scaled);
    if (decimals > 0) {
        if (digits.size() <= static_cast<size_t>(decimals))
            digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
    }
    return negative ? "-" + digits : digits;
}

// The difference on the finer scale of the two; the scale is returned in `decimals`.
std::int64_t Difference(const FieldNumber& from, const FieldNumber& to, int& decimals) {
    decimals = from.decimals > to.decimals ? from.decimals : to.decimals;
    return Scaled(to, decimals) - Scaled(from, decimals);
}

}  // namespace

double FieldNumber::Value() const { return static_cast<double>(scaled) / std::pow(10.0, decimals); }

std::optional<FieldNumber> ReadFieldNumber(std::string_view text) {
    FieldNumber number;
    if (!text.empty() && text.back() == '%') {
        number.percent = true;
        text.remove_suffix(1);
    }
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view part =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Rejects a bare "-" and ".5", which have no whole part, and "5.", which has a point with
    // nothing after it.
    if (whole.empty() || (point != std::string_view::npos && part.empty())) return std::nullopt;
    if (whole.size() + part.size() > kMaxDigits) return std::nullopt;
    for (const std::string_view digits : {whole, part}) {
        for (const char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            number.scaled = number.scaled * 10 + (c - '0');
        }
    }
    // For "61.3%", the '%' is taken off first, so percent is set, scaled is 613 and decimals is 1.
    number.decimals = static_cast<int>(part.size());
    if (negative) number.scaled = -number.scaled;
    return number;
}

std::string DifferenceText(const FieldNumber& from, const FieldNumber& to) {
    int decimals = 0;
    const std::int64_t difference = Difference(from, to, decimals);
    return Decimal(difference, decimals);
}

std::string SignedDifference(const FieldNumber& from, const FieldNumber& to) {
    int decimals = 0;
    const std::int64_t difference = Difference(from, to, decimals);
    std::string text = difference > 0 ? "+" : "";
    return text.append(Decimal(difference, decimals));
}
