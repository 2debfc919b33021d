#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A JSON value as a test compares it: objects compare without regard to the order of their keys,
// numbers as numbers. Read by Json::Parse, which takes only what RFC 8259 allows.
class Json {
public:
    using Object = std::map<std::string, Json>;
    using Array = std::vector<Json>;
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool value) : kind_(Kind::Bool), bool_(value) {}
    Json(int value) : kind_(Kind::Number), number_(value) {}
    Json(double value) : kind_(Kind::Number), number_(value) {}
    Json(const char* value) : kind_(Kind::String), string_(value) {}
    Json(std::string value) : kind_(Kind::String), string_(std::move(value)) {}
    Json(Object value) : kind_(Kind::Object), object_(std::move(value)) {}
    Json(Array value) : kind_(Kind::Array), array_(std::move(value)) {}
    // An object, written as {{"key", value}, ...}.
    Json(std::initializer_list<std::pair<const std::string, Json>> members)
        : kind_(Kind::Object), object_(members) {}

    // None when `text` is not one JSON value, white space around it aside.
    static std::optional<Json> Parse(std::string_view text);

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsString() const { return kind_ == Kind::String; }
    const std::string& String() const { return string_; }
    const Array& Items() const { return array_; }
    const Object& Members() const { return object_; }
    // An object's member; null when there is none.
    const Json& operator[](const std::string& key) const;
    void Insert(const std::string& key, Json value) { object_[key] = std::move(value); }

    bool operator==(const Json& other) const;

    // The UTF-8 bytes of one code point.
    static std::string Utf8(char32_t code);

    // JSON text, for a failure's message.
    std::string Text() const;

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    Array array_;
    Object object_;
};

inline std::ostream& operator<<(std::ostream& os, const Json& value) { return os << value.Text(); }

// One JSON value per line of `text`, each line read alone; a line that is no JSON is null.
std::vector<Json> JsonLines(std::string_view text);
