/*
 * Checks the HTML of HistoryReport by reading it back. Charts parses every SVG into its value
 * ticks, date ticks and points, keyed by data-player and data-field. Interpolated turns a chart's
 * first and last ticks into the linear map that a value or a time should follow. Players supplies
 * a climber with one unreadable percentage, a player with one look and a player with no looks. The
 * tests check where points stand, the order and text of the table, that hostile names stay escaped
 * with nothing fetched, and that charts of one day with equal values still get axes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>

#include "core/history/field_number.h"
#include "core/history/history_report.h"
#include "history/look_fixture.h"

namespace {

using F = ProfileField;

// Returns the first double-quoted value of name in a tag, or an empty string when the attribute is
// absent, so absent and empty look alike. The leading space keeps a search for x from matching
// inside cx.
std::string Attribute(const std::string& tag, const std::string& name) {
    std::smatch match;
    const std::regex pattern(" " + name + "=\"([^\"]*)\"");
    return std::regex_search(tag, match, pattern) ? match[1].str() : std::string();
}

// std::stod throws on text that is not a number, which ends the test as an error rather than as a
// failed check.
double Number(const std::string& text) { return std::stod(text); }

// What a chart shows, read back from its SVG alone.
struct Tick {
    double position;
    std::string label;
};

struct ReadChart {
    std::vector<Tick> valueTicks;  // y and the value written there
    std::vector<Tick> dateTicks;   // x and the date written there
    std::vector<std::pair<double, double>> points;
};

// The lazy *? ends each chart at its first </svg>. An element's text runs to the next <, so it is
// empty for a circle. A second SVG with the same player and field adds to the same entry. Ticks
// and points stay in document order.
std::map<std::pair<std::string, std::string>, ReadChart> Charts(const std::string& html) {
    std::map<std::pair<std::string, std::string>, ReadChart> charts;
    const std::regex svg("<svg [^>]*>[\\s\\S]*?</svg>");
    const std::regex element("<(text|circle)( [^>]*)>([^<]*)");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), svg);
         it != std::sregex_iterator(); ++it) {
        const std::string chart = it->str();
        const std::string open = chart.substr(0, chart.find('>'));
        ReadChart& read = charts[{Attribute(open, "data-player"), Attribute(open, "data-field")}];
        for (auto e = std::sregex_iterator(chart.begin(), chart.end(), element);
             e != std::sregex_iterator(); ++e) {
            const std::string tag = (*e)[2].str();
            const std::string cls = Attribute(tag, "class");
            if (cls == "tick-y") read.valueTicks.push_back({Number(Attribute(tag, "y")), (*e)[3]});
            if (cls == "tick-x") read.dateTicks.push_back({Number(Attribute(tag, "x")), (*e)[3]});
            if (cls == "point")
                read.points.emplace_back(Number(Attribute(tag, "cx")),
                                         Number(Attribute(tag, "cy")));
        }
    }
    return charts;
}

// Reads a YYYY-MM-DD label by offset: 2026-03-13 gives 2026, 3 and 13 from offsets 0, 5 and 8.
UtcSeconds DateOf(const std::string& label) {
    return CivilUtc(std::stoi(label.substr(0, 4)),
                    static_cast<unsigned>(std::stoi(label.substr(5, 2))),
                    static_cast<unsigned>(std::stoi(label.substr(8, 2))));
}

// Where the chart's own first and last ticks put `value`: the linear map they define.
double Interpolated(const std::vector<Tick>& ticks, double value, double (*read)(const Tick&)) {
    // Example: ticks at y 200 labelled 0 and at y 20 labelled 100 put the value 50 at 200 + 50 /
    // 100 × (20 − 200) = 110. Ticks between the first and last are not used.
    const Tick& a = ticks.front();
    const Tick& b = ticks.back();
    return a.position + (value - read(a)) / (read(b) - read(a)) * (b.position - a.position);
}

// The climber's looks are 3 days and 977 s apart, so the last is start + 12 days + 3908 s, which
// is 2026-03-13 19:35:08, the end of the span the table states. The "?" percentage reads as no
// number and so gets no point.
std::vector<PlayerHistory> Players() {
    const UtcSeconds start = CivilUtc(2026, 3, 1, 18, 30);
    PlayerHistory climber{"Вася Пупкин", {}};
    const char* ranks[] = {"187", "150", "151", "95", "12"};
    const char* levels[] = {"14", "14", "15", "17", "20"};
    const char* percentages[] = {"42.3%", "44%", "?", "50.5%", "55.4%"};
    for (int i = 0; i < 5; ++i) {
        climber.looks.push_back(LookAt(start + i * 3 * kSecondsPerDay + i * 977, "20517",
                                       {{F::Name, "Вася Пупкин"},
                                        {F::Rank, ranks[i]},
                                        {F::Level, levels[i]},
                                        {F::WinPercentage, percentages[i]}}));
    }
    PlayerHistory steady{"Glimmerfang", {}};
    steady.looks.push_back(LookAt(start, "10234",
                                  {{F::Name, "Glimmerfang"},
                                   {F::Rank, "12"},
                                   {F::Level, "27"},
                                   {F::WinPercentage, "61.3%"}}));
    return {climber, steady, PlayerHistory{"Nobody", {}}};
}

TEST(HistoryReport, EachPointStandsWhereItsValueAndTimePutIt) {
    const std::vector<PlayerHistory> players = Players();
    const std::string html = HistoryReport(players, {}, CivilUtc(2026, 4, 1));
    const auto charts = Charts(html);
    // Two players with looks, times three fields each, make 6 charts; Nobody adds none.
    ASSERT_EQ(charts.size(), 6u);
    for (const PlayerHistory& player : players) {
        if (player.looks.empty()) continue;
        for (const F field : {F::Rank, F::Level, F::WinPercentage}) {
            const std::string key = FieldInfo(field).key;
            const ReadChart& chart = charts.at({player.looks.front().Uid(), key});
            ASSERT_GE(chart.valueTicks.size(), 2u) << key;
            ASSERT_GE(chart.dateTicks.size(), 2u) << key;
            // Points are matched to looks in order, and looks whose field has no number are
            // skipped, so the climber's win percentage chart must hold exactly 4 points.
            size_t next = 0;
            for (const Look& look : player.looks) {
                const auto number = ReadFieldNumber(look[field]);
                if (!number) continue;
                ASSERT_LT(next, chart.points.size()) << key;
                const auto [x, y] = chart.points[next++];
                const double expectedY =
                    Interpolated(chart.valueTicks, number->Value(),
                                 [](const Tick& t) { return std::stod(t.label); });
                const double expectedX = Interpolated(
                    chart.dateTicks, static_cast<double>(look.at),
                    [](const Tick& t) { return static_cast<double>(DateOf(t.label)); });
                EXPECT_NEAR(y, expectedY, 0.05) << key << " " << look[field];
                EXPECT_NEAR(x, expectedX, 0.05) << key << " " << look[field];
                // Every point lies inside the axes.
                EXPECT_GE(y, std::min(chart.valueTicks.front().position,
                                      chart.valueTicks.back().position) -
                                 0.01);
                EXPECT_LE(y, std::max(chart.valueTicks.front().position,
                                      chart.valueTicks.back().position) +
                                 0.01);
            }
            EXPECT_EQ(next, chart.points.size()) << key;
        }
    }
    // Position runs upwards: the better (lower) position stands higher, at a smaller y.
    const ReadChart& rank = charts.at({"20517", "rank"});
    // Position 187 → 12 must end higher. Level 14 → 20 also ends higher, since a larger level
    // stands at a smaller y.
    EXPECT_LT(rank.points.back().second, rank.points.front().second);
    const ReadChart& level = charts.at({"20517", "level"});
    EXPECT_LT(level.points.back().second, level.points.front().second);
}

TEST(HistoryReport, TableGivesTheLatestStandingAndTheChangeInTheOrderAsked) {
    const std::string html = HistoryReport(Players(), {}, CivilUtc(2026, 4, 1));
    // Rows must come in the order the players were given, not sorted by standing.
    const size_t climber = html.find("<tr data-player=\"20517\">");
    const size_t steady = html.find("<tr data-player=\"10234\">");
    const size_t nobody = html.find("<td>Nobody</td><td class=\"missing\"");
    ASSERT_NE(climber, std::string::npos);
    ASSERT_NE(steady, std::string::npos);
    ASSERT_NE(nobody, std::string::npos);
    EXPECT_LT(climber, steady);
    EXPECT_LT(steady, nobody);
    const std::string row = html.substr(climber, html.find("</tr>", climber) - climber);
    EXPECT_NE(row.find("<td data-field=\"rank\" class=\"number\">12</td>"), std::string::npos)
        << row;
    // 175 up is 187 − 12. The change runs from the first look's values to the last look's, and the
    // latest position, 12, fills the rank cell.
    EXPECT_NE(row.find("level 14 → 20, position 187 → 12 (175 up), win percentage 42.3% → 55.4%"),
              std::string::npos)
        << row;
    EXPECT_NE(html.find("From 2026-03-01 18:30 UTC to 2026-03-13 19:35 UTC"), std::string::npos);
}

TEST(HistoryReport, PageTextStaysText) {
    const char* hostile[] = {"<script>alert(1)</script>", "\"><svg onload=alert(1)>",
                             "' onmouseover='x", "a&amp;b"};
    std::vector<PlayerHistory> players;
    int uid = 1;
    for (const char* text : hostile) {
        // A counter prefix keeps each uid distinct, for example 1<script>alert(1)</script>, so
        // each player gets charts of its own.
        const std::string id = std::to_string(uid++) + text;
        players.push_back({text,
                           {LookAt(CivilUtc(2026, 1, 1), id,
                                   {{F::Name, text}, {F::Country, text}, {F::Rank, "5"}}),
                            LookAt(CivilUtc(2026, 1, 2), id,
                                   {{F::Name, text}, {F::Country, "x"}, {F::Rank, "4"}})}});
    }
    players.push_back({"<b>never</b>", {}});
    const std::string html = HistoryReport(players, {}, 0);
    // None of the raw text may appear. a&amp;b must come out as a&amp;amp;b: its ampersand is
    // escaped, so the entity shows as literal text.
    for (const char* forbidden : {"<script", "<svg onload", "' onmouseover", "<b>", "a&amp;b"})
        EXPECT_EQ(html.find(forbidden), std::string::npos) << forbidden;
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("&quot;&gt;&lt;svg onload=alert(1)&gt;"), std::string::npos);
    EXPECT_NE(html.find("a&amp;amp;b"), std::string::npos);
    // Nothing that would fetch anything: no address, link, import or font.
    for (const char* request :
         {"src=", "href=", "url(", "@import", "@font-face", "http:", "https:"}) {
        size_t at = html.find(request);
        // The SVG namespace is a name, not a request.
        const std::string_view svgNamespace = "http://www.w3.org/2000/svg\"";
        // Occurrences that begin the SVG namespace are skipped, since "http:" matches there; any
        // other hit still fails.
        while (at != std::string::npos && html.compare(at, svgNamespace.size(), svgNamespace) == 0)
            at = html.find(request, at + 1);
        EXPECT_EQ(at, std::string::npos) << request;
    }
}

TEST(HistoryReport, ChartsOfOneDayAndOfEqualValuesStillHaveAxes) {
    const UtcSeconds day = CivilUtc(2026, 5, 5);
    PlayerHistory player{"x",
                         {LookAt(day + 60, "7", {{F::Rank, "3"}, {F::Level, "9"}}),
                          LookAt(day + 120, "7", {{F::Rank, "3"}, {F::Level, "9"}})}};
    // Both looks fall on 2026-05-05 with rank 3 and level 9, so neither time nor value has a span
    // of its own.
    const auto charts = Charts(HistoryReport({player}, {}, day));
    const ReadChart& rank = charts.at({"7", "rank"});
    ASSERT_EQ(rank.points.size(), 2u);
    EXPECT_EQ(rank.dateTicks.front().label, "2026-05-05");
    EXPECT_EQ(rank.dateTicks.back().label, "2026-05-06");
    // Equal values of 3 and 3 still need two value ticks at finite positions, so the value axis
    // must be given a span of its own.
    ASSERT_GE(rank.valueTicks.size(), 2u);
    for (const Tick& tick : rank.valueTicks) EXPECT_TRUE(std::isfinite(tick.position));
    // No win percentage was shown: the chart says so instead of drawing nothing.
    EXPECT_TRUE(charts.at({"7", "win_percentage"}).points.empty());
}

}  // namespace
