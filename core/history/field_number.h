#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A field's text read as a decimal number, as the page writes its numbers: "27", "-3",
// "61.3%". Kept as an integer count of its last decimal place, so that differences are exact.
struct FieldNumber {
    std::int64_t scaled = 0;  // the digits without the point
    int decimals = 0;         // digits after the point
    bool percent = false;

    double Value() const;
};

// None for an empty text or anything else than an optional '-', digits, an optional point with
// digits and an optional '%' (spaces, thousands separators and a '+' are not the page's).
std::optional<FieldNumber> ReadFieldNumber(std::string_view text);

// `to` - `from` on the finer of their decimal places, as JSON spells a number: "12", "-3",
// "0.7"; a '%' stays off, since it is the unit of both.
std::string DifferenceText(const FieldNumber& from, const FieldNumber& to);

// The same with a '+' before a rise: "+12", "-3", "0".
std::string SignedDifference(const FieldNumber& from, const FieldNumber& to);
