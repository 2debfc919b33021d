#include "core/query/profile_parser.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/query/response_lines.h"
#include "core/query/text_ops.h"

namespace {

constexpr std::string_view kServerErrorMarker = "PHP has encountered an Access Violation at";

// One value between two markers of the same line. `startOffset` counts from the start marker's
// first character to the value's; `endMargin` from the start marker's first character to the
// end marker's, less the value. Their difference is the markup between the value and the end
// marker.
struct Cut {
    std::string_view search;  // empty: cut from the line the previous search found
    std::string_view startMarker;
    std::ptrdiff_t startOffset;
    std::string_view endMarker;
    std::ptrdiff_t endMargin;
};

// Profile rows: ten bytes of markup (closing the label's cell, opening the value's) follow each
// row's label before its value, and twenty-two (closing the row, opening the next one and its
// label cell) separate the value from the next row's label.
constexpr Cut kUid{"UID:", "UID:", 14, "Level:", 36};
constexpr Cut kLevel{"Level:", "Level:", 16, "EXP:", 38};
constexpr Cut kExperience{"EXP:", "EXP:", 14, "Rank:", 36};
constexpr Cut kRank{"Rank:", "Rank:", 15, "Location:", 37};
// The name stands seven bytes past the table's class name and twenty-six before "UID:".
constexpr Cut kName{"playerparticulars", "playerparticulars", 24, "UID:", 50};
// The statistics row: wins right after the "Losses" header cells, then losses and percentage.
constexpr Cut kWins{"Losses", "Losses", 53, "</td>", 53};
constexpr Cut kLosses{{}, "</td>", 13, "<td><font color=", 22};
constexpr Cut kWinPercentage{{}, "<td><font color=", 22, "</font></td>", 22};

constexpr std::string_view kCountryLine = "Location:";
constexpr std::string_view kCountryMarker = "country=";
constexpr std::ptrdiff_t kCountryCodeLength = 2;

// Every text the parse searches for, asked of the store at once: each search starts at the top
// of the page, so one scan answers all of them.
constexpr std::string_view kSearched[] = {
    kServerErrorMarker, kUid.search,  kLevel.search, kExperience.search,
    kRank.search,       kCountryLine, kName.search,  kWins.search,
};

class PageCutter {
public:
    explicit PageCutter(const ResponseLines& lines)
        : lines_(lines), firstLines_(lines.FindLines(kSearched)) {}

    // Only the field searches choose the line the cuts read; this scan just reports.
    std::optional<std::string> FindServerError() const {
        const int index = FirstLineWith(kServerErrorMarker);
        if (index < 0) return std::nullopt;
        return std::string(lines_.Line(index));
    }

    std::string CutField(const Cut& cut) {
        if (!cut.search.empty()) Search(cut.search);
        // Before any search has found a line there is nothing to cut from.
        if (found_ < 0) return {};
        const std::string_view line = lines_.Line(found_);
        const std::ptrdiff_t start = one_based::Pos(cut.startMarker, line);
        const std::ptrdiff_t end = one_based::Pos(cut.endMarker, line);
        return one_based::Copy(line, start + cut.startOffset, end - start - cut.endMargin);
    }

    // "Location:" only picks the line; the code is counted from "country=" alone.
    std::string CutCountry(std::string_view noCountry) {
        if (!Search(kCountryLine)) return {};
        const std::string_view line = lines_.Line(found_);
        const std::ptrdiff_t start = one_based::Pos(kCountryMarker, line) +
                                     static_cast<std::ptrdiff_t>(kCountryMarker.size());
        std::string code = one_based::Copy(line, start, kCountryCodeLength);
        return code == noCountry ? std::string() : code;
    }

private:
    int FirstLineWith(std::string_view marker) const {
        const auto* at = std::find(std::begin(kSearched), std::end(kSearched), marker);
        return firstLines_[static_cast<size_t>(at - std::begin(kSearched))];
    }

    // The topmost line holding the marker becomes the found line; a failed search keeps the
    // previous one, so the next field is cut from the line an earlier search found.
    bool Search(std::string_view marker) {
        const int index = FirstLineWith(marker);
        if (index >= 0) found_ = index;
        return index >= 0;
    }

    const ResponseLines& lines_;
    const std::vector<int> firstLines_;
    int found_ = -1;
};

}  // namespace

ProfileCuts ParseProfilePage(const ResponseLines& lines, std::string_view noCountry) {
    PageCutter cutter(lines);
    ProfileCuts cuts;
    cuts.serverError = cutter.FindServerError();
    auto set = [&cuts](ProfileField f, std::string value) {
        cuts.fields[static_cast<size_t>(f)] = std::move(value);
    };
    set(ProfileField::Uid, cutter.CutField(kUid));
    set(ProfileField::Level, cutter.CutField(kLevel));
    set(ProfileField::Experience, cutter.CutField(kExperience));
    set(ProfileField::Rank, cutter.CutField(kRank));
    set(ProfileField::Country, cutter.CutCountry(noCountry));
    set(ProfileField::Name, cutter.CutField(kName));
    set(ProfileField::Wins, cutter.CutField(kWins));
    set(ProfileField::Losses, cutter.CutField(kLosses));
    set(ProfileField::WinPercentage, cutter.CutField(kWinPercentage));
    return cuts;
}
