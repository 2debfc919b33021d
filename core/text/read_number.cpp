#include "core/text/read_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// The character at the start of `text` and its length in bytes; text is valid UTF-8.
char32_t FirstCharacter(std::string_view text, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[0]);
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length > text.size()) length = text.size();
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) code = code << 6 | (text[i] & 0x3F);
    return code;
}

// Space as Unicode counts it: the ASCII blanks, NEL, and every space, line and paragraph
// separator.
bool IsSpace(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string_view Trimmed(std::string_view text) {
    std::size_t length = 0;
    while (!text.empty() && IsSpace(FirstCharacter(text, length))) text.remove_prefix(length);
    while (!text.empty()) {
        std::size_t start = text.size() - 1;
        while (start > 0 && (text[start] & 0xC0) == 0x80) --start;
        if (!IsSpace(FirstCharacter(text.substr(start), length))) break;
        text.remove_suffix(text.size() - start);
    }
    return text;
}

// The number's characters in ASCII, letters in lower case; none when one is of no number.
std::optional<std::string> InAscii(std::string_view text) {
    std::string ascii;
    for (std::size_t length = 0; !text.empty(); text.remove_prefix(length)) {
        const char32_t c = FirstCharacter(text, length);
        if (c == 0x2212) {
            ascii += '-';
        } else if (c >= 'A' && c <= 'Z') {
            ascii += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '+' || c == '-' ||
                   c == '.') {
            ascii += static_cast<char>(c);
        } else {
            return std::nullopt;
        }
    }
    return ascii;
}

}  // namespace

std::optional<double> ReadNumber(std::string_view text) {
    const std::optional<std::string> ascii = InAscii(Trimmed(text));
    if (!ascii || ascii->empty()) return std::nullopt;
    // One sign, then digits with an optional point, or a point and digits, and the exponent.
    std::string_view digits = *ascii;
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || !(digits[0] == '.' || (digits[0] >= '0' && digits[0] <= '9')))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    // An underflow is no number, unless every digit of the mantissa is 0.
    if (value == 0 &&
        digits.substr(0, digits.find('e')).find_first_of("123456789") != std::string_view::npos)
        return std::nullopt;
    return negative ? -value : value;
}
