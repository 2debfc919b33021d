/*
 * Checks ParseProfilePage by loading each page into a ResponseLines store and reading the returned
 * ProfileCuts field by field, together with its serverError. One test takes the standard page from
 * page_text and expects every field in kProfileFields, and one builds a line by hand to pin the
 * exact bounds of the UID cut. The rest is a table of edge cases run through one parameterized
 * test, each case naming only the fields it is about and the server error it expects, or none.
 */
#include "core/query/profile_parser.h"

#include <gtest/gtest.h>

#include <map>

#include "core/query/response_lines.h"
#include "support/profile_page_text.h"

namespace {

using namespace page_text;
using F = ProfileField;

// Builds a fresh store on each call, so no case sees lines left by another, and moves the body in
// rather than copying it.
ProfileCuts Parse(std::string body) {
    ResponseLines lines;
    lines.SetText(std::move(body));
    return ParseProfilePage(lines);
}

TEST(ProfileParserTest, CutsAllNineFieldsOfAProfilePage) {
    const ProfileCuts cuts = Parse(
        Page({"<html><head><title>Player</title></head>", ProfileLine(), StatsLine(), "</html>"}));
    EXPECT_FALSE(cuts.serverError);
    const std::map<F, std::string> expected = {
        {F::Name, "Vasya"},       {F::Uid, "807"},   {F::Level, "12"},
        {F::Experience, "34567"}, {F::Rank, "89"},   {F::Country, "RU"},
        {F::Wins, "61"},          {F::Losses, "39"}, {F::WinPercentage, "61%"},
    };
    // Walks kProfileFields rather than the map, so a field added to that table without an entry
    // here makes expected.at throw std::out_of_range and fail the test; the key streamed after a
    // mismatch names the field.
    for (const ProfileFieldInfo& info : kProfileFields)
        EXPECT_EQ(cuts[info.field], expected.at(info.field)) << info.key;
}

TEST(ProfileParserTest, WorkedExampleOfTheUidCut) {
    // "UID:" at 5 and "Level:" at 60: the value is the characters at positions 19 to 37.
    std::string line = "abcdUID:" + std::string(51, '.') + "Level:";
    // Writes A to S into 1-based positions 19 to 37, nineteen letters, so the expected value shows
    // both ends: the cut starts 14 after the 5 of "UID:" and stops 23 before the 60 of "Level:".
    for (int pos = 19; pos <= 37; ++pos) line[pos - 1] = static_cast<char>('A' + (pos - 19));
    // find is 0-based, so adding 1 gives the 1-based position; this guards the hand-built layout,
    // since a shift in the dots would move the bounds the expectation is about.
    ASSERT_EQ(line.find("Level:") + 1, 60u);
    EXPECT_EQ(Parse(line)[F::Uid], "ABCDEFGHIJKLMNOPQRS");
}

struct EdgeCase {
    const char* name;
    std::string page;
    std::map<F, std::string> fields;  // only the fields the case is about
    // Compared in every case, so leaving it at nullopt asserts that no server error was reported.
    std::optional<std::string> serverError = std::nullopt;
};

// Lets googletest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

// `text` with its first `from` as `to`.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    // find returns npos when `from` is absent, and replace then throws std::out_of_range, so
    // `from` must occur in `text`.
    return text.replace(text.find(from), from.size(), to);
}

// The cases expect serverError to hold the whole first line containing this text, trailing words
// included.
const std::string kCrash = "<b>PHP has encountered an Access Violation at 0040B2C1</b>";

// A line of dots with each text at its 1-based position, for cuts whose counts must come out
// exact.
std::string LineWith(std::initializer_list<std::pair<size_t, std::string>> texts) {
    std::string line;
    for (const auto& [at, text] : texts) {
        // Grows the line with dots only as far as each text needs, so a later text overwrites an
        // earlier one where they overlap; `at` is 1-based and must be at least 1, since at - 1 is
        // unsigned.
        if (line.size() < at - 1 + text.size()) line.resize(at - 1 + text.size(), '.');
        line.replace(at - 1, text.size(), text);
    }
    // The four trailing dots keep the last text from ending the line.
    return line + "....";
}

// A statistics row opened by `marker`, with the three values where the cuts of wins, losses and
// win percentage take them when the line holds no "Losses": 17, 18 and 8 bytes.
std::string StatsRowWith(const std::string& marker, const std::string& wins,
                         const std::string& losses, const std::string& percentage) {
    // Each marker is placed after the value before it, so wins at 53 keeps at most 17 bytes before
    // the "</td>" at 70, losses at most 27 before the marker at 110, and the percentage at most 8
    // before the one at 140.
    return LineWith({{1, marker},
                     {53, wins},
                     {70, "</td>"},
                     {83, losses},
                     {110, "<td><font color="},
                     {132, percentage},
                     {140, "</font></td>"}});
}

// Each case lists only the fields it is about; the others are left unchecked, so a case passes
// whatever the parser puts in them.
const EdgeCase kEdgeCases[] = {
    {"empty_store_gives_empty_fields",
     "",
     {{F::Name, ""}, {F::Uid, ""}, {F::Country, ""}, {F::Wins, ""}, {F::WinPercentage, ""}}},
    {"no_uid_line_gives_empty_cuts",
     Page({"<html>", "<body>nothing here</body>"}),
     {{F::Uid, ""},
      {F::Level, ""},
      {F::Name, ""},
      {F::Wins, ""},
      {F::Losses, ""},
      {F::Country, ""}}},
    {"server_error_shown_once_fields_still_cut",
     Page({kCrash, ProfileLine(), kCrash + " again", StatsLine()}),
     {{F::Uid, "807"}, {F::Wins, "61"}},
     kCrash},
    {"server_error_line_is_no_found_line",
     Page({kCrash + " Level:"}),
     {{F::Uid, ""}},
     kCrash + " Level:"},
    {"lowercase_server_error_is_not_recognised",
     Page({"php has encountered an access violation at 1", ProfileLine()}),
     {{F::Uid, "807"}}},
    {"lowercase_marker_is_not_recognised",
     Page({"uid: </td><td>1</td></tr>    <tr><td>Level:"}),
     {{F::Uid, ""}}},
    {"topmost_line_with_the_marker_wins",
     Page({ProfileLine("First", "1"), ProfileLine("Second", "2"), StatsLine("5"), StatsLine("6")}),
     {{F::Name, "First"}, {F::Uid, "1"}, {F::Wins, "5"}}},
    {"first_occurrence_on_a_line_counts",
     Page({StatsLine("7", "8", "9%") + "<td><font color=\"red\">1%</font></td>"}),
     {{F::Wins, "7"}, {F::Losses, "8"}, {F::WinPercentage, "9%"}}},
    {"end_marker_before_start_marker",
     Page({"Level: x UID: </td><td>807</td></tr>"}),
     {{F::Uid, ""}}},
    {"end_marker_too_close", Page({"UID:" + std::string(32, '.') + "Level:"}), {{F::Uid, ""}}},
    {"end_marker_one_past_the_margin",
     Page({"UID:" + std::string(10, '.') + "V" + std::string(22, '.') + "Level:"}),
     {{F::Uid, "V"}}},
    {"level_on_its_own_line_leaves_uid_empty",
     Page({"UID: </td><td>807</td></tr>", "<tr><td>Level: </td><td>12</td></tr>    <tr><td>EXP:"}),
     {{F::Uid, ""}, {F::Level, "12"}}},
    {"failed_search_falls_back_to_previous_line",
     Page({"UID:" + std::string(11, '.') + "L9" + std::string(22, '.') + "EXP:"}),
     {{F::Level, "L9"}}},
    // A failed search reads the line of the search before it, so these pin the order of the
    // cuts: each page holds the line of the search before that too, with a decoy in its place.
    {"experience_falls_back_to_the_level_line",
     Page({LineWith({{1, "UID:"}, {14, "DECOY"}, {50, "Rank:"}}),
           LineWith({{1, "Level:"}, {14, "EXP-FROM-LEVEL"}, {50, "Rank:"}})}),
     {{F::Experience, "EXP-FROM-LEVEL"}}},
    {"rank_falls_back_to_the_experience_line",
     Page({LineWith({{1, "Level:"}, {15, "DECOY"}, {50, "Location:"}}),
           LineWith({{1, "EXP:"}, {15, "RANK-FROM-EXP"}, {50, "Location:"}})}),
     {{F::Rank, "RANK-FROM-EXP"}}},
    {"name_falls_back_to_the_location_line",
     Page({LineWith({{1, "Rank:"}, {24, "DECOY"}, {70, "UID:"}}),
           LineWith({{1, "Location:"}, {24, "NAME-OF-LOCATION-ROW"}, {70, "UID:"}})}),
     {{F::Name, "NAME-OF-LOCATION-ROW"}}},
    {"statistics_fall_back_to_the_name_line",
     Page({StatsRowWith("Location:", "DECOY", "DECOY", "DECOY"),
           StatsRowWith("playerparticulars", "WINS-FROM-NAMEROW", "LOSSES-OF-NAME-ROW",
                        "PCT-NAME")}),
     {{F::Wins, "WINS-FROM-NAMEROW"},
      {F::Losses, "LOSSES-OF-NAME-ROW"},
      {F::WinPercentage, "PCT-NAME"}}},
    {"losses_and_percentage_read_the_wins_line_without_a_search",
     Page({StatsRowWith("<tr>", "DECOY", "DECOY", "DECOY"), StatsLine()}),
     {{F::Wins, "61"}, {F::Losses, "39"}, {F::WinPercentage, "61%"}}},
    {"failed_search_with_no_end_marker_is_empty",
     Page({"UID: </td><td>807</td></tr>"}),
     {{F::Level, ""}, {F::Experience, ""}}},
    {"marker_past_4096_bytes_is_not_seen",
     Page({std::string(4096, ' ') + ProfileLine()}),
     {{F::Uid, ""}, {F::Name, ""}}},
    {"no_country_shows_empty",
     Page({ProfileLine("N", "1", "2", "3", "4", "")}),
     {{F::Country, ""}}},
    {"country_starting_with_quote_is_shown",
     Page({ProfileLine("N", "1", "2", "3", "4", "\"x")}),
     {{F::Country, "\"x"}}},
    {"country_cut_past_end_of_line", Page({"Location: country=R"}), {{F::Country, "R"}}},
    {"country_marker_at_end_of_line", Page({"Location: country="}), {{F::Country, ""}}},
    {"location_without_country_marker", Page({"Location: somewhere"}), {{F::Country, "n:"}}},
    {"no_location_line",
     Page({Replaced(ProfileLine(), "Location:", "Place:")}),
     {{F::Country, ""}}},
    {"html_in_a_value_is_cut_as_is", Page({ProfileLine("<b>x</b>")}), {{F::Name, "<b>x</b>"}}},
};

class ProfileEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(ProfileEdgeTest, CutsAsTheMarkersSay) {
    const EdgeCase& c = GetParam();
    const ProfileCuts cuts = Parse(c.page);
    EXPECT_EQ(cuts.serverError, c.serverError);
    for (const auto& [field, value] : c.fields) {
        // The map holds only the enum, so FieldInfo(field).key labels a mismatch with the field's
        // key.
        EXPECT_EQ(cuts[field], value) << FieldInfo(field).key;
    }
}

// Names each instance after its case, so a failure shows as
// Pages/ProfileEdgeTest.CutsAsTheMarkersSay/ followed by the case name, which googletest requires
// to be made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pages, ProfileEdgeTest, testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
