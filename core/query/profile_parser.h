#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/query/profile_fields.h"

class ResponseLines;

struct ProfileCuts {
    // The whole line of the site's PHP crash message, when the page holds one.
    std::optional<std::string> serverError;
    std::array<std::string, kProfileFieldCount> fields;

    const std::string& operator[](ProfileField f) const { return fields[static_cast<size_t>(f)]; }
};

// The text the site puts where a player has no country; shown as nothing.
inline constexpr std::string_view kNoCountryCut = "\">";

// Cuts the profile fields out of the page's lines. The page is not parsed as HTML: each value
// is cut from the first line holding its marker, at fixed distances from the markers, and is
// returned exactly as cut. `noCountry` is the country cut that stands for "no country".
ProfileCuts ParseProfilePage(const ResponseLines& lines,
                             std::string_view noCountry = kNoCountryCut);
