/*
 * Parses and prints JSON values for tests. Reader moves one cursor `at_` through the text by
 * recursive descent. Value picks an object, array, string, literal or number reader from the next
 * character, each reader consumes from `at_` and returns none on any breach, and Document refuses
 * anything but white space after the value. Strings are decoded to UTF-8 through Json::Utf8, with
 * surrogate pairs combined. Text writes a value back, escaping strings through Quoted, and
 * JsonLines parses newline-separated documents one by one.
 */
#include "support/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<Json> Document() {
        std::optional<Json> value = Value();
        Space();
        // A second value is refused: for "1 2", Value reads 1, Space stops at the 2, and at_ is
        // short of the end.
        if (at_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    void Space() {
        while (at_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos)
            ++at_;
    }

    bool Take(std::string_view word) {
        // substr clamps at the end of the text, so a tail shorter than the word fails without
        // reading past it; the cursor moves only on a match.
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    std::optional<Json> Value() {
        Space();
        if (at_ == text_.size()) return std::nullopt;
        switch (text_[at_]) {
            case '{':
                return ObjectValue();
            case '[':
                return ArrayValue();
            case '"': {
                std::optional<std::string> text = StringValue();
                if (!text) return std::nullopt;
                return Json(std::move(*text));
            }
        }
        if (Take("null")) return Json(nullptr);
        if (Take("true")) return Json(true);
        if (Take("false")) return Json(false);
        // Anything else goes to NumberValue, which refuses a stray letter because it consumes
        // nothing.
        return NumberValue();
    }

    std::optional<Json> ObjectValue() {
        // Skips the brace that Value already saw.
        ++at_;
        Json::Object members;
        Space();
        if (Take("}")) return Json(std::move(members));
        for (;;) {
            Space();
            std::optional<std::string> key = StringValue();
            Space();
            if (!key || !Take(":")) return std::nullopt;
            std::optional<Json> value = Value();
            if (!value) return std::nullopt;
            // A repeated key keeps the last value given for it.
            members[*key] = std::move(*value);
            Space();
            if (Take("}")) return Json(std::move(members));
            // After a comma the loop needs a key, so a trailing comma before the closing brace is
            // refused by StringValue.
            if (!Take(",")) return std::nullopt;
        }
    }

    std::optional<Json> ArrayValue() {
        ++at_;
        Json::Array items;
        Space();
        if (Take("]")) return Json(std::move(items));
        for (;;) {
            std::optional<Json> value = Value();
            if (!value) return std::nullopt;
            items.push_back(std::move(*value));
            Space();
            if (Take("]")) return Json(std::move(items));
            // After a comma the loop needs a value; a closing bracket there reaches NumberValue
            // with nothing consumed, so a trailing comma is refused.
            if (!Take(",")) return std::nullopt;
        }
    }

    std::optional<Json> NumberValue() {
        const size_t start = at_;
        // Takes every character a number may hold and leaves the judging to from_chars; "1-2"
        // parses 1 and stops at '-', so end falls short of at_ and the number is refused.
        while (at_ < text_.size() &&
               std::string_view("+-.eE0123456789").find(text_[at_]) != std::string_view::npos)
            ++at_;
        double number = 0;
        const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, number);
        if (start == at_ || error != std::errc() || end != text_.data() + at_) return std::nullopt;
        return Json(number);
    }

    std::optional<unsigned> Hex4() {
        if (at_ + 4 > text_.size()) return std::nullopt;
        unsigned value = 0;
        const auto [end, error] =
            std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
        // The end check requires all four digits to be hex; "12G4" stops after two and is refused.
        if (error != std::errc() || end != text_.data() + at_ + 4) return std::nullopt;
        at_ += 4;
        return value;
    }

    // A string; a control character written as it is, or a lone surrogate, refuses it.
    std::optional<std::string> StringValue() {
        if (!Take("\"")) return std::nullopt;
        std::string text;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return text;
            // Bytes from 0x80 up pass this check, so UTF-8 already in the text is copied
            // unchanged.
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (at_ == text_.size()) return std::nullopt;
            const char escaped = text_[at_++];
            // from and to are parallel: the escape letter's position in from picks the byte, so
            // 'n' at index 5 gives the newline at index 5.
            const std::string_view from = "\"\\/bfnrt";
            const std::string_view to = "\"\\/\b\f\n\r\t";
            if (const size_t i = from.find(escaped); i != std::string_view::npos) {
                text += to[i];
                continue;
            }
            if (escaped != 'u') return std::nullopt;
            std::optional<unsigned> code = Hex4();
            // A low surrogate with no high one before it is refused.
            if (!code || (*code >= 0xDC00 && *code < 0xE000)) return std::nullopt;
            if (*code >= 0xD800 && *code < 0xDC00) {
                if (!Take("\\u")) return std::nullopt;
                const std::optional<unsigned> low = Hex4();
                if (!low || *low < 0xDC00 || *low >= 0xE000) return std::nullopt;
                code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
            }
            text += Json::Utf8(*code);
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    std::string_view text_;
    size_t at_ = 0;
};

// Escapes only the quote, the backslash and control bytes; a slash and bytes from 0x80 up go out
// as they are.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

}  // namespace

// The lead byte marks the sequence length and each continuation byte carries six bits; 0xE9 gives
// 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
std::string Json::Utf8(char32_t code) {
    std::string bytes;
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
    return bytes;
}

std::optional<Json> Json::Parse(std::string_view text) { return Reader(text).Document(); }

const Json& Json::operator[](const std::string& key) const {
    // Absent keys return this shared null, which lives for the whole program; a value that is not
    // an object also lands here, because its object_ is empty.
    static const Json none;
    const auto found = object_.find(key);
    return found == object_.end() ? none : found->second;
}

bool Json::operator==(const Json& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
        case Kind::Null:
            return true;
        case Kind::Bool:
            return bool_ == other.bool_;
        case Kind::Number:
            // Numbers compare as doubles, so Json(1) equals 1.0 parsed from text.
            return number_ == other.number_;
        case Kind::String:
            return string_ == other.string_;
        case Kind::Array:
            return array_ == other.array_;
        case Kind::Object:
            return object_ == other.object_;
    }
    return false;
}

std::string Json::Text() const {
    switch (kind_) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return bool_ ? "true" : "false";
        case Kind::Number: {
            char number[32];
            // Seventeen significant digits read back as the same double; 0.1 prints as
            // 0.10000000000000001.
            std::snprintf(number, sizeof number, "%.17g", number_);
            return number;
        }
        case Kind::String:
            return Quoted(string_);
        case Kind::Array: {
            std::string text = "[";
            // A size above 1 means an item already follows the bracket, so a comma precedes every
            // item but the first.
            for (const Json& item : array_) text += (text.size() > 1 ? "," : "") + item.Text();
            return text + ']';
        }
        case Kind::Object: {
            std::string text = "{";
            // Keys come out in the map's sorted order, not the order they were parsed in.
            for (const auto& [key, value] : object_)
                text += (text.size() > 1 ? "," : "") + Quoted(key) + ':' + value.Text();
            return text + '}';
        }
    }
    return {};
}

std::vector<Json> JsonLines(std::string_view text) {
    std::vector<Json> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // When no newline remains, substr takes the rest; a CR before a newline is white space to
        // the reader, so CR LF lines parse, and an empty line gives null.
        lines.push_back(Json::Parse(text.substr(0, end)).value_or(Json()));
        // A final newline empties the text, so it adds no entry.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}
