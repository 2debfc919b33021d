#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>

#include "core/history/data_value.h"
#include "core/history/look.h"

// A look at `uid` at `at` with the given fields set and the rest empty.
inline Look LookAt(UtcSeconds at, const std::string& uid,
                   std::initializer_list<std::pair<ProfileField, std::string>> fields = {}) {
    Look look;
    look.at = at;
    look.mode = QueryMode::ByUid;
    look.query = uid;
    look[ProfileField::Uid] = uid;
    for (const auto& [field, value] : fields) look[field] = value;
    look.status = 200;
    return look;
}

// Readable values in a failed expectation.
inline void PrintTo(const DataValue& value, std::ostream* out) {
    const char* kinds[] = {"null", "text", "number", "boolean"};
    *out << kinds[static_cast<int>(value.kind)] << " " << value.text;
}
