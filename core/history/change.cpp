#include "core/history/change.h"

#include <optional>

#include "core/history/field_number.h"

namespace {

// How a field's move is told.
enum class Trend {
    Text,      // name A → B
    Measure,   // level 26 → 27
    Counter,   // wins +12
    Position,  // position 15 → 12 (3 up)
};

struct Compared {
    ProfileField field;
    const char* word;
    Trend trend;
    const char* differenceKey;  // none for text
};

// The fields that can change between two looks at one player (all but the UID), in the order
// the window shows them.
constexpr Compared kCompared[] = {
    {ProfileField::Name, "name", Trend::Text, nullptr},
    {ProfileField::Level, "level", Trend::Measure, "level_change"},
    {ProfileField::Experience, "experience", Trend::Counter, "experience_change"},
    {ProfileField::Rank, "position", Trend::Position, "rank_up"},
    {ProfileField::Country, "country", Trend::Text, nullptr},
    {ProfileField::Wins, "wins", Trend::Counter, "wins_change"},
    {ProfileField::Losses, "losses", Trend::Counter, "losses_change"},
    {ProfileField::WinPercentage, "win percentage", Trend::Measure, "win_percentage_change"},
};

const char kArrow[] = " \xE2\x86\x92 ";  // " → "

std::string Shown(const std::string& value) { return value.empty() ? "(empty)" : value; }

// Both sides as numbers, when the field is compared as one and both are.
struct Numbers {
    FieldNumber was;
    FieldNumber is;
};

std::optional<Numbers> NumbersOf(const Compared& compared, const Look& before, const Look& after) {
    if (compared.trend == Trend::Text) return std::nullopt;
    const auto was = ReadFieldNumber(before[compared.field]);
    const auto is = ReadFieldNumber(after[compared.field]);
    if (!was || !is) return std::nullopt;
    return Numbers{*was, *is};
}

// The part of the summary for one field; empty when it did not move.
std::string Part(const Compared& compared, const Look& before, const Look& after) {
    const std::string& was = before[compared.field];
    const std::string& is = after[compared.field];
    if (was == is) return {};
    const std::string shown = std::string(compared.word) + " " + Shown(was) + kArrow + Shown(is);
    const auto numbers = NumbersOf(compared, before, after);
    if (!numbers) return shown;
    const std::string difference = DifferenceText(numbers->was, numbers->is);
    // The same number spelled another way ("027" and "27") is shown as spelled.
    if (difference.find_first_not_of("0.") == std::string::npos) return shown;
    switch (compared.trend) {
        case Trend::Counter:
            return std::string(compared.word) + " " + SignedDifference(numbers->was, numbers->is);
        case Trend::Position: {
            const bool up = difference.front() == '-';
            return shown + " (" + (up ? difference.substr(1) : difference) +
                   (up ? " up)" : " down)");
        }
        case Trend::Text:
        case Trend::Measure:
            break;
    }
    return shown;
}

}  // namespace

std::string ChangeSummary(const Look& before, const Look& after) {
    std::string summary;
    for (const Compared& compared : kCompared) {
        const std::string part = Part(compared, before, after);
        if (part.empty()) continue;
        if (!summary.empty()) summary += ", ";
        summary += part;
    }
    return summary.empty() ? "no change" : summary;
}

std::string ChangeLine(const Look* previous, const Look& current) {
    if (!previous) return "first look";
    return "since " + MinuteText(previous->at) + ": " + ChangeSummary(*previous, current);
}

DataFields ChangeFields(const Look* previous, const Look& current) {
    DataFields fields;
    fields.emplace_back("since", previous ? DataValue::Text(IsoText(previous->at)) : DataValue());
    fields.emplace_back("first_look", DataValue::Boolean(!previous));
    for (const Compared& compared : kCompared) {
        const std::string key = FieldInfo(compared.field).key;
        fields.emplace_back(key + "_was",
                            previous ? DataValue::Text((*previous)[compared.field]) : DataValue());
    }
    for (const Compared& compared : kCompared) {
        if (!compared.differenceKey) continue;
        const auto numbers = previous ? NumbersOf(compared, *previous, current) : std::nullopt;
        DataValue difference;
        if (numbers) {
            // The position climbs as its number falls.
            difference = DataValue::Number(compared.trend == Trend::Position
                                               ? DifferenceText(numbers->is, numbers->was)
                                               : DifferenceText(numbers->was, numbers->is));
        }
        fields.emplace_back(compared.differenceKey, difference);
    }
    return fields;
}
