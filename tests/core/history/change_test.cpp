/*
 * Checks how two looks at the same player are told apart. ChangeSummary words the difference field
 * by field; ChangeLine puts the earlier look's time before it, or says that it is the first look;
 * ChangeFields gives the same facts as named data values for JSON and CSV. Looks come from LookAt
 * in the look fixture, which takes a time, a uid and the field values to set. The cases show which
 * values get arithmetic: an empty field, a thousands separator, a leading zero and a non-number
 * are shown as before → after instead.
 */
#include "core/history/change.h"

#include <gtest/gtest.h>

#include "support/look_fixture.h"

namespace {

using F = ProfileField;

// Before and after list only the fields the case sets; the name is printed when a case fails.
struct SummaryCase {
    const char* name;
    std::initializer_list<std::pair<ProfileField, std::string>> before;
    std::initializer_list<std::pair<ProfileField, std::string>> after;
    const char* summary;
};

TEST(ChangeSummary, TellsEachFieldByItsKind) {
    // In the first case, position 15 → 12 reads "3 up" because a smaller position is a better one,
    // and wins 400 → 412 reads "+12".
    const SummaryCase cases[] = {
        {"the whole line, in the window's order",
         {{F::Level, "26"}, {F::Rank, "15"}, {F::Wins, "400"}, {F::Losses, "256"}},
         {{F::Level, "27"}, {F::Rank, "12"}, {F::Wins, "412"}, {F::Losses, "260"}},
         "level 26 → 27, position 15 → 12 (3 up), wins +12, losses +4"},
        {"a position that falls",
         {{F::Rank, "12"}},
         {{F::Rank, "20"}},
         "position 12 → 20 (8 down)"},
        {"nothing moved",
         {{F::Rank, "12"}, {F::Name, "A"}},
         {{F::Rank, "12"}, {F::Name, "A"}},
         "no change"},
        {"a counter that went back",
         {{F::Experience, "500"}},
         {{F::Experience, "20"}},
         "experience -480"},
        {"a percentage with finer places",
         {{F::WinPercentage, "61.3%"}},
         {{F::WinPercentage, "62%"}},
         "win percentage 61.3% → 62%"},
        {"an empty field, without arithmetic",
         {{F::Wins, ""}},
         {{F::Wins, "12"}},
         "wins (empty) → 12"},
        {"a field that empties", {{F::Rank, "7"}}, {{F::Rank, ""}}, "position 7 → (empty)"},
        {"a value that is no number", {{F::Level, "26"}}, {{F::Level, "n/a"}}, "level 26 → n/a"},
        {"a thousands separator is no number",
         {{F::Wins, "1,200"}},
         {{F::Wins, "1,250"}},
         "wins 1,200 → 1,250"},
        {"one number spelled two ways", {{F::Wins, "012"}}, {{F::Wins, "12"}}, "wins 012 → 12"},
        {"a new name and country",
         {{F::Name, "Лис"}, {F::Country, "BY"}},
         {{F::Name, "Лис, Рыжий"}, {F::Country, ""}},
         "name Лис → Лис, Рыжий, country BY → (empty)"},
    };
    for (const SummaryCase& c : cases) {
        // Both looks carry uid "1" and are sixty seconds apart, so only the fields differ between
        // them.
        EXPECT_EQ(ChangeSummary(LookAt(0, "1", c.before), LookAt(60, "1", c.after)), c.summary)
            << c.name;
    }
}

TEST(ChangeLine, SaysSinceWhenOrThatItIsTheFirstLook) {
    const Look before = LookAt(CivilUtc(2026, 12, 10, 14, 5, 59), "1", {{F::Level, "26"}});
    const Look after = LookAt(CivilUtc(2026, 12, 11), "1", {{F::Level, "27"}});
    // The time is shown to the minute, so 14:05:59 appears as 14:05, not rounded up to 14:06.
    EXPECT_EQ(ChangeLine(&before, after), "since 2026-12-10 14:05 UTC: level 26 → 27");
    EXPECT_EQ(ChangeLine(&before, before), "since 2026-12-10 14:05 UTC: no change");
    EXPECT_EQ(ChangeLine(nullptr, after), "first look");
}

// Returns the value under key, or records a failure and returns an empty value so that the
// remaining checks still run.
DataValue Field(const DataFields& fields, const std::string& key) {
    for (const auto& [name, value] : fields) {
        if (name == key) return value;
    }
    ADD_FAILURE() << "no field " << key;
    return {};
}

TEST(ChangeFields, CarryTheSameFactsAsData) {
    const Look before =
        LookAt(CivilUtc(2026, 12, 10, 14, 5, 9), "1",
               {{F::Rank, "15"}, {F::Wins, "400"}, {F::Level, "?"}, {F::WinPercentage, "61.3%"}});
    const Look after =
        LookAt(CivilUtc(2026, 12, 11), "1",
               {{F::Rank, "12"}, {F::Wins, "412"}, {F::Level, "27"}, {F::WinPercentage, "61%"}});
    const DataFields fields = ChangeFields(&before, after);
    EXPECT_EQ(Field(fields, "since"), DataValue::Text("2026-12-10T14:05:09Z"));
    EXPECT_EQ(Field(fields, "first_look"), DataValue::Boolean(false));
    EXPECT_EQ(Field(fields, "rank_was"), DataValue::Text("15"));
    EXPECT_EQ(Field(fields, "rank_up"), DataValue::Number("3"));
    EXPECT_EQ(Field(fields, "wins_change"), DataValue::Number("12"));
    // 61.3% → 61% gives the number -0.3; level "?" cannot be subtracted, so level_was keeps the
    // text and level_change is null.
    EXPECT_EQ(Field(fields, "win_percentage_change"), DataValue::Number("-0.3"));
    EXPECT_EQ(Field(fields, "level_was"), DataValue::Text("?"));
    EXPECT_EQ(Field(fields, "level_change"), DataValue::Null());
    EXPECT_EQ(Field(fields, "losses_change"), DataValue::Null());  // both empty

    // A first look has the same fields, all null but first_look: CSV columns stay put.
    const DataFields first = ChangeFields(nullptr, after);
    // Names are compared by position, so the order of the fields must match as well as their
    // count.
    ASSERT_EQ(first.size(), fields.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].first, fields[i].first);
        EXPECT_EQ(first[i].second,
                  first[i].first == "first_look" ? DataValue::Boolean(true) : DataValue::Null())
            << first[i].first;
    }
}

}  // namespace
