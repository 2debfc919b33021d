#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/query/response_lines.h"
#include "core/query/text_ops.h"

// Every text the profile parse asks the store for.
inline constexpr std::string_view kProfileSearchTexts[] = {
    "PHP has encountered an Access Violation at",
    "UID:",
    "Level:",
    "EXP:",
    "Rank:",
    "Location:",
    "playerparticulars",
    "Losses",
};

// The rule the store's one-scan search must keep, written the slow and obvious way: for each
// text, read the lines from the top, one at a time, and take the first whose line read holds it.
inline std::vector<int> LineByLineSearch(const ResponseLines& lines,
                                         std::span<const std::string_view> texts) {
    std::vector<int> found;
    for (std::string_view t : texts) {
        int line = ResponseLines::kNoLine;
        for (int i = 0; i < lines.Count() && line == ResponseLines::kNoLine; ++i) {
            if (one_based::Pos(t, lines.Line(i)) != 0) line = i;
        }
        found.push_back(line);
    }
    return found;
}
