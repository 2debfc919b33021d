#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/history/utc_time.h"
#include "core/query/ladder_address.h"
#include "core/query/profile_parser.h"

// One stored look at a player: when, what was asked, and the page's values as the window
// showed them (UTF-8). The player is the UID field; the name may change between looks.
struct Look {
    UtcSeconds at = 0;
    QueryMode mode = QueryMode::ByUid;
    std::string query;
    std::array<std::string, kProfileFieldCount> fields;
    std::optional<std::string> serverError;
    std::optional<int> status;

    const std::string& operator[](ProfileField f) const { return fields[static_cast<size_t>(f)]; }
    std::string& operator[](ProfileField f) { return fields[static_cast<size_t>(f)]; }
    const std::string& Uid() const { return (*this)[ProfileField::Uid]; }

    bool operator==(const Look&) const = default;
};

// The look a fetched page makes: its cuts decoded from Windows-1251, as the window shows them.
Look LookOfPage(UtcSeconds at, QueryMode mode, std::string query, const ProfileCuts& cuts,
                std::optional<int> status);
