#pragma once

#include <string>
#include <utility>
#include <vector>

// One value of a record as JSON Lines and CSV carry it: null, a text, a number as it is spelled
// (which CSV leaves as it is, with no apostrophe before a minus) or a truth value.
struct DataValue {
    enum class Kind { Null, Text, Number, Boolean };

    Kind kind = Kind::Null;
    std::string text;  // the text itself; a number's or a boolean's JSON spelling

    static DataValue Null() { return {}; }
    static DataValue Text(std::string text) { return {Kind::Text, std::move(text)}; }
    static DataValue Number(std::string spelled) { return {Kind::Number, std::move(spelled)}; }
    static DataValue Boolean(bool value) { return {Kind::Boolean, value ? "true" : "false"}; }

    bool operator==(const DataValue&) const = default;
};

// A record's named values, in the order they are written.
using DataFields = std::vector<std::pair<std::string, DataValue>>;
