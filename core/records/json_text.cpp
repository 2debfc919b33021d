/*
 * Escapes a byte string as a quoted JSON string literal.
 */
#include "core/records/json_text.h"

std::string JsonString(std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string json = "\"";
    // The reserve is only a floor: escapes grow the text past it.
    json.reserve(text.size() + 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\b':
                json += "\\b";
                break;
            case '\f':
                json += "\\f";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\r':
                json += "\\r";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    json += "\\u00";
                    json += kHex[byte >> 4];
                    json += kHex[byte & 0xF];
                } else {
                    json += c;
                }
        }
    }
    return json + '"';
}
