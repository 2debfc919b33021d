#pragma once

#include <optional>
#include <string_view>

// A number as the command line takes it (UTF-8): a decimal number with an optional sign,
// point and exponent, letters in either case, "−" (U+2212) as a minus, and white space, Unicode
// spaces included, around it. Hexadecimal, digit groups and any other digits are refused, and
// so is a number too large for a double or one that would round to zero from a digit other
// than 0. None when the text is no such number; infinities and NaN are none either.
std::optional<double> ReadNumber(std::string_view text);
