#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>

#include "core/history/field_number.h"
#include "core/history/history_report.h"
#include "support/look_fixture.h"

namespace {

using F = ProfileField;

std::string Attribute(const std::string& tag, const std::string& name) {
    std::smatch match;
    const std::regex pattern(" " + name + "=\"([^\"]*)\"");
    return std::regex_search(tag, match, pattern) ? match[1].str() : std::string();
}

double Number(const std::string& text) { return std::stod(text); }

using Point = std::pair<double, double>;

// What a chart shows, read back from its SVG alone.
struct Tick {
    double position;
    std::string label;
};

struct ReadLine {
    std::vector<Point> points;               // the dots, one a look with a number
    std::vector<std::vector<Point>> pieces;  // the line's polylines
    std::vector<std::string> tooltips;       // the dots'
    std::string label;                       // a comparison's, at the line's end
    double labelY = 0;
};

struct ReadChart {
    std::vector<Tick> valueTicks;  // y and the value written there
    std::vector<Tick> dateTicks;   // x and the date written there
    std::string note;
    ReadLine line;                       // a player's chart
    std::map<std::string, ReadLine> of;  // a comparison's, by player
    std::vector<std::string> order;      // the comparison's players, in its order
};

std::vector<Point> PointList(const std::string& text) {
    std::vector<Point> points;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair) {
        const size_t comma = pair.find(',');
        points.emplace_back(Number(pair.substr(0, comma)), Number(pair.substr(comma + 1)));
    }
    return points;
}

void ReadElements(const std::string& svg, ReadChart& chart, ReadLine& line) {
    const std::regex element("<(text|circle|polyline)( [^>]*)>(?:<title>([^<]*)</title>)?([^<]*)");
    for (auto e = std::sregex_iterator(svg.begin(), svg.end(), element);
         e != std::sregex_iterator(); ++e) {
        const std::string tag = (*e)[2].str();
        const std::string cls = Attribute(tag, "class");
        if (cls == "tick-y") chart.valueTicks.push_back({Number(Attribute(tag, "y")), (*e)[4]});
        if (cls == "tick-x") chart.dateTicks.push_back({Number(Attribute(tag, "x")), (*e)[4]});
        if (cls == "chart-note") chart.note = (*e)[4];
        if (cls == "series") line.pieces.push_back(PointList(Attribute(tag, "points")));
        if (cls == "point") {
            line.points.emplace_back(Number(Attribute(tag, "cx")), Number(Attribute(tag, "cy")));
            line.tooltips.push_back((*e)[3]);
        }
        if (cls == "label") {
            line.label = (*e)[4];
            line.labelY = Number(Attribute(tag, "y"));
        }
    }
}

struct ReadReport {
    std::map<std::pair<std::string, std::string>, ReadChart> charts;  // by player and field
    ReadChart comparison;
    bool hasComparison = false;
};

// The pieces of `text` from each `open` to the next `close` after it, both included. By hand:
// std::regex recurses once a character on a lazy match, which a chart's length takes past a
// Windows thread's stack.
std::vector<std::string> Pieces(const std::string& text, const std::string& open,
                                const std::string& close) {
    std::vector<std::string> pieces;
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t end = text.find(close, at);
        if (end == std::string::npos) break;
        pieces.push_back(text.substr(at, end + close.size() - at));
    }
    return pieces;
}

ReadReport Charts(const std::string& html) {
    ReadReport report;
    for (const std::string& chart : Pieces(html, "<svg ", "</svg>")) {
        const std::string open = chart.substr(0, chart.find('>'));
        if (Attribute(open, "class") == "chart comparison") {
            ReadChart& read = report.comparison;
            report.hasComparison = true;
            ReadLine none;
            ReadElements(chart.substr(0, chart.find("<g ")), read, none);
            for (const std::string& group : Pieces(chart, "<g ", "</g>")) {
                const std::string player =
                    Attribute(group.substr(0, group.find('>')), "data-player");
                read.order.push_back(player);
                ReadElements(group, read, read.of[player]);
            }
            continue;
        }
        ReadChart& read =
            report.charts[{Attribute(open, "data-player"), Attribute(open, "data-field")}];
        ReadElements(chart, read, read.line);
    }
    return report;
}

// The moment a date tick's label names, in a zone `offset` seconds east of UTC.
UtcSeconds DateOf(const std::string& label, int offset) {
    return CivilUtc(std::stoi(label.substr(0, 4)),
                    static_cast<unsigned>(std::stoi(label.substr(5, 2))),
                    static_cast<unsigned>(std::stoi(label.substr(8, 2)))) -
           offset;
}

// Where the chart's own first and last ticks put `value`: the linear map they define.
template <typename Read>
double Interpolated(const std::vector<Tick>& ticks, double value, Read read) {
    const Tick& a = ticks.front();
    const Tick& b = ticks.back();
    return a.position + (value - read(a)) / (read(b) - read(a)) * (b.position - a.position);
}

// The dots of `line` stand where the numbers of `looks` and their times put them on the
// chart's own axes, one a look with a number, and inside the axes.
void ExpectPointsOnAxes(const ReadChart& chart, const ReadLine& line,
                        const std::vector<Look>& looks, F field, int offset) {
    const std::string key = FieldInfo(field).key;
    ASSERT_GE(chart.valueTicks.size(), 2u) << key;
    ASSERT_GE(chart.dateTicks.size(), 2u) << key;
    size_t next = 0;
    for (const Look& look : looks) {
        const auto number = ReadFieldNumber(look[field]);
        if (!number || (look.status && *look.status >= 400)) continue;
        ASSERT_LT(next, line.points.size()) << key;
        const auto [x, y] = line.points[next++];
        const double expectedY = Interpolated(chart.valueTicks, number->Value(),
                                              [](const Tick& t) { return std::stod(t.label); });
        const double expectedX = Interpolated(
            chart.dateTicks, static_cast<double>(look.at),
            [&](const Tick& t) { return static_cast<double>(DateOf(t.label, offset)); });
        EXPECT_NEAR(y, expectedY, 0.05) << key << " " << look[field];
        EXPECT_NEAR(x, expectedX, 0.05) << key << " " << look[field];
        EXPECT_GE(y, std::min(chart.valueTicks.front().position, chart.valueTicks.back().position) -
                         0.01);
        EXPECT_LE(y, std::max(chart.valueTicks.front().position, chart.valueTicks.back().position) +
                         0.01);
    }
    EXPECT_EQ(next, line.points.size()) << key;
}

// The looks at one player, one a day from 2026-03-01 18:30 UTC, with `ranks[i]` as the
// position of look i ("" for none) and `levels[i]` likewise.
PlayerHistory Player(const std::string& name, const std::string& uid,
                     const std::vector<std::string>& ranks, std::vector<std::string> levels = {}) {
    PlayerHistory player{name, {}};
    levels.resize(ranks.size(), "10");
    for (size_t i = 0; i < ranks.size(); ++i) {
        player.looks.push_back(LookAt(
            CivilUtc(2026, 3, 1, 18, 30) + static_cast<UtcSeconds>(i) * kSecondsPerDay +
                static_cast<UtcSeconds>(i) * 977,
            uid,
            {{F::Name, name},
             {F::Rank, ranks[i]},
             {F::Level, levels[i]},
             {F::WinPercentage, std::to_string(40 + i) + "." + std::to_string(i % 10) + "%"}}));
    }
    return player;
}

TEST(HistoryReport, EachPointStandsWhereItsValueAndTimePutIt) {
    // Ticks on local midnights: six hours east, the first look (18:30 UTC) is on the next day.
    const int offset = 6 * 3600;
    const FixedZone zone(offset);
    const std::vector<PlayerHistory> players = {
        Player("Вася Пупкин", "20517", {"187", "150", "151", "95", "12"},
               {"14", "14", "15", "17", "20"}),
        Player("Glimmerfang", "10234", {"12"}, {"27"}),
        PlayerHistory{"Nobody", {}},
    };
    const ReadReport read = Charts(HistoryReport(players, {}, CivilUtc(2026, 4, 1), {"", &zone}));
    ASSERT_EQ(read.charts.size(), 6u);
    for (const PlayerHistory& player : players) {
        if (player.looks.empty()) continue;
        for (const F field : {F::Rank, F::Level, F::WinPercentage}) {
            const ReadChart& chart =
                read.charts.at({player.looks.front().Uid(), FieldInfo(field).key});
            ExpectPointsOnAxes(chart, chart.line, player.looks, field, offset);
        }
    }
    EXPECT_EQ(read.charts.at({"20517", "rank"}).dateTicks.front().label, "2026-03-02");
    // The comparison puts each player on one pair of axes.
    ASSERT_TRUE(read.hasComparison);
    for (const PlayerHistory& player : players) {
        if (player.looks.empty()) continue;
        ExpectPointsOnAxes(read.comparison, read.comparison.of.at(player.looks.front().Uid()),
                           player.looks, F::Rank, offset);
    }
    // Position runs upwards: the better (lower) position stands higher, at a smaller y.
    const ReadLine& rank = read.charts.at({"20517", "rank"}).line;
    EXPECT_LT(rank.points.back().second, rank.points.front().second);
    const ReadLine& level = read.charts.at({"20517", "level"}).line;
    EXPECT_LT(level.points.back().second, level.points.front().second);
    // Each dot tells its look's time in the zone, with the offset.
    EXPECT_EQ(rank.tooltips.front(), "2026-03-02 00:30 +06:00: 187");
}

// The runs of consecutive looks with a number, by look index: the pieces a line must have.
std::vector<std::vector<size_t>> Runs(const std::vector<Look>& looks, F field) {
    std::vector<std::vector<size_t>> runs;
    bool open = false;
    for (size_t i = 0; i < looks.size(); ++i) {
        const bool number =
            ReadFieldNumber(looks[i][field]) && !(looks[i].status && *looks[i].status >= 400);
        if (number && !open) runs.emplace_back();
        if (number) runs.back().push_back(i);
        open = number;
    }
    return runs;
}

// The line's pieces are the runs of looks with a number, each through its looks' dots.
void ExpectPieces(const ReadLine& line, const std::vector<Look>& looks, F field,
                  const std::string& chart) {
    const std::vector<std::vector<size_t>> runs = Runs(looks, field);
    ASSERT_EQ(line.pieces.size(), runs.size()) << chart;
    size_t dot = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        ASSERT_EQ(line.pieces[r].size(), runs[r].size()) << chart << ", piece " << r;
        for (const Point& point : line.pieces[r]) {
            ASSERT_LT(dot, line.points.size()) << chart;
            EXPECT_EQ(point, line.points[dot++]) << chart << ", piece " << r;
        }
    }
    EXPECT_EQ(dot, line.points.size()) << chart;
}

TEST(HistoryReport, LinesBreakWhereALookHadNoNumber) {
    struct Case {
        const char* name;
        std::vector<size_t> blank;   // looks whose three charted fields are empty
        std::vector<size_t> failed;  // looks whose page came with an error status
    };
    const Case cases[] = {
        {"a gap at the start", {0, 1}, {}},
        {"gaps in the middle", {3, 4, 7}, {}},
        {"a gap at the end", {9}, {}},
        {"all three, and an error page", {0, 4, 9}, {6}},
        {"no gap", {}, {}},
    };
    std::vector<PlayerHistory> players;
    for (const Case& c : cases) {
        const std::string uid = std::to_string(players.size() + 1);
        PlayerHistory player =
            Player(c.name, uid, {"50", "49", "48", "47", "46", "45", "44", "43", "42", "41"},
                   {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
        for (const size_t i : c.blank) {
            for (const F field : {F::Rank, F::Level, F::WinPercentage}) player.looks[i][field] = "";
        }
        for (const size_t i : c.failed) player.looks[i].status = 503;
        players.push_back(player);
    }
    const ReadReport read = Charts(HistoryReport(players, {}, 0));
    for (const PlayerHistory& one : players) {
        const std::string uid = one.looks.front().Uid();
        for (const F field : {F::Rank, F::Level, F::WinPercentage}) {
            const std::string key = FieldInfo(field).key;
            ExpectPieces(read.charts.at({uid, key}).line, one.looks, field, one.asked + ", " + key);
        }
        ExpectPieces(read.comparison.of.at(uid), one.looks, F::Rank, one.asked + ", compared");
    }
}

struct Row {
    std::string player;  // data-player, or the name asked for a player without looks
    std::string change;  // the change cell's text
    std::string cls;     // and its class
};

// The table's rows in order, each with its change cell.
std::vector<Row> TableRows(const std::string& html) {
    std::vector<Row> rows;
    const std::regex row("<tr( data-player=\"([^\"]*)\")?><td>([^<]*)</td>([\\s\\S]*?)</tr>");
    const std::regex change("<td class=\"(change [a-z]+|inactive|missing)\"[^>]*>([^<]*)</td>");
    const std::string body = html.substr(html.find("<tbody>"));
    for (auto it = std::sregex_iterator(body.begin(), body.end(), row);
         it != std::sregex_iterator(); ++it) {
        std::smatch cell;
        const std::string cells = (*it)[4];
        std::regex_search(cells, cell, change);
        rows.push_back({(*it)[1].matched ? (*it)[2].str() : (*it)[3].str(), cell[2], cell[1]});
    }
    return rows;
}

TEST(HistoryReport, TableRunsFromTheMostPlacesClimbedToTheMostLost) {
    PlayerHistory closed = Player("Closed", "9", {"30", "20", "10"});
    closed.looks.back().status = 410;
    const std::vector<PlayerHistory> players = {
        Player("One look", "1", {"5"}),
        Player("Faller", "2", {"10", "14", "13"}),
        closed,
        Player("Small climber", "3", {"100", "98"}),
        PlayerHistory{"Never", {}},
        Player("Tie, worse position", "4", {"60", "40", "55"}),
        Player("No position now", "5", {"7", "6", ""}),
        Player("Big climber", "6", {"187", "150", "12"}),
        Player("Tie, better position", "7", {"10", "9", "5"}),
        Player("Steady", "8", {"12", "3", "12"}),
        Player("No position at first", "10", {"", "6", "5"}),
    };
    const std::string html = HistoryReport(players, {}, 0);
    const std::vector<Row> expected = {
        {"6", "▲ +175", "change climb"},
        {"7", "▲ +5", "change climb"},
        {"4", "▲ +5", "change climb"},
        {"3", "▲ +2", "change climb"},
        {"8", "= 0", "change same"},
        {"2", "▼ −3", "change fall"},
        // Then as asked.
        {"1", "one look", "change none"},
        {"9",
         "not active: the page of the last look (2026-03-03 19:02 +00:00) came with HTTP "
         "status 410",
         "inactive"},
        {"Never", "no looks in this period", "missing"},
        {"5", "no position", "change none"},
        {"10", "no position", "change none"},
    };
    const std::vector<Row> rows = TableRows(html);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].player, expected[i].player) << "row " << i;
        EXPECT_EQ(rows[i].change, expected[i].change) << "row " << i;
        EXPECT_EQ(rows[i].cls, expected[i].cls) << "row " << i;
    }
    // The closed account shows no standing as if it were active.
    const size_t closedRow = html.find("<tr data-player=\"9\">");
    const std::string row = html.substr(closedRow, html.find("</tr>", closedRow) - closedRow);
    EXPECT_EQ(row.find("data-field=\"rank\""), std::string::npos) << row;
    EXPECT_NE(html.find("UID 9, not active (HTTP status 410)"), std::string::npos);
    // The climber's row: its latest standing and where it started.
    const size_t climber = html.find("<tr data-player=\"6\">");
    EXPECT_NE(
        html.find("<td data-field=\"rank\" class=\"number\">12</td><td class=\"number\">187</td>",
                  climber),
        std::string::npos);
}

TEST(HistoryReport, ComparisonOfALargeRosterShowsTheTenThatMovedMost) {
    struct Case {
        const char* name;
        int players;
        int around;  // where all but player 0 end, close together
        const char* note;
    };
    const Case cases[] = {
        {"ten, most ending near the top: all", 10, 10, ""},
        {"twelve, most ending near the bottom: the ten that moved most", 12, 1000,
         "The 10 of 12 players who moved most; the table has them all."},
    };
    for (const Case& c : cases) {
        // Player 0 climbs 100 places, far from the others, which end close together; player i
        // moves by i + 1 places, falling for the odd ones. The two that moved least are left
        // out of a comparison of twelve.
        const int far = c.around < 500 ? 1000 : 300;
        std::vector<PlayerHistory> players = {
            Player("P0", "0", {std::to_string(far), std::to_string(far - 100)})};
        for (int i = 1; i < c.players; ++i) {
            const int start = c.around + 2 * i;
            const int end = i % 2 ? start + i + 1 : start - i - 1;
            players.push_back(Player("P" + std::to_string(i), std::to_string(i),
                                     {std::to_string(start), std::to_string(end)}));
        }
        const ReadReport read = Charts(HistoryReport(players, {}, 0));
        ASSERT_TRUE(read.hasComparison) << c.name;
        const ReadChart& comparison = read.comparison;
        EXPECT_EQ(comparison.note, c.note) << c.name;
        ASSERT_EQ(comparison.order.size(), 10u) << c.name;
        for (int i = 0; i < c.players; ++i) {
            if (i > 0 && i < c.players - 9) continue;
            const auto line = comparison.of.find(std::to_string(i));
            ASSERT_NE(line, comparison.of.end()) << c.name << ": P" << i;
            EXPECT_EQ(line->second.label, "P" + std::to_string(i)) << c.name;
        }
        // The labels stand apart and inside the plot, even where lines end close together.
        std::vector<double> heights;
        for (const auto& [uid, line] : comparison.of) heights.push_back(line.labelY);
        std::sort(heights.begin(), heights.end());
        for (size_t i = 1; i < heights.size(); ++i)
            EXPECT_GE(heights[i] - heights[i - 1], 14.99) << c.name;
        EXPECT_GE(heights.front(), comparison.valueTicks.front().position - 0.01) << c.name;
        EXPECT_LE(heights.back(), comparison.valueTicks.back().position + 0.01) << c.name;
    }
}

// WCAG's relative luminance and contrast ratio of two "#rrggbb" colours.
double Luminance(const std::string& colour) {
    double sum = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        const double c = std::stoi(colour.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
        sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

double Contrast(const std::string& a, const std::string& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(HistoryReport, ChangesAndLabelsReadAgainstTheirBackground) {
    std::vector<PlayerHistory> players;
    for (int i = 0; i < 10; ++i)
        players.push_back(Player("P" + std::to_string(i), std::to_string(i), {"50", "40"}));
    const std::string html = HistoryReport(players, {}, 0);
    const std::regex rule(
        "td\\.change\\.([a-z]+) \\{ color: (#[0-9a-f]{6}); background: (#[0-9a-f]{6}); \\}");
    int rules = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), rule);
         it != std::sregex_iterator(); ++it, ++rules)
        EXPECT_GE(Contrast((*it)[2], (*it)[3]), 4.5) << (*it)[1];
    EXPECT_EQ(rules, 3);  // climb, fall, same
    const std::regex label("<text class=\"label\"[^>]* style=\"fill:(#[0-9a-f]{6})\"");
    int labels = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), label);
         it != std::sregex_iterator(); ++it, ++labels)
        EXPECT_GE(Contrast((*it)[1], "#ffffff"), 4.5) << (*it)[1];
    EXPECT_EQ(labels, 10);
}

// A zone that moves its clocks forward by an hour at `change`, as a summer time starts.
class ChangingZone : public LocalZone {
public:
    explicit ChangingZone(UtcSeconds change) : change_(change) {}
    int OffsetAt(UtcSeconds t) const override { return t < change_ ? 3600 : 7200; }

private:
    UtcSeconds change_;
};

TEST(HistoryReport, TimesAreToldInTheZoneWithTheOffsetInForce) {
    const ChangingZone zone(CivilUtc(2026, 3, 2));
    const std::string html = HistoryReport({Player("A", "1", {"5", "4", "3"})}, {},
                                           CivilUtc(2026, 4, 1, 12), {"", &zone});
    EXPECT_NE(html.find("From 2026-03-01 19:30 +01:00 to 2026-03-03 21:02 +02:00. Made "
                        "2026-04-01 14:00 +02:00."),
              std::string::npos);
    const TimeBounds period{CivilUtc(2026, 2, 28, 23), CivilUtc(2026, 3, 9, 22)};
    EXPECT_NE(HistoryReport({}, period, 0, {"", &zone})
                  .find("From 2026-03-01 00:00 +01:00 to 2026-03-10 00:00 +02:00"),
              std::string::npos);
}

// A day whose midnight comes before the clock moves and ends after it: its tick is at the
// midnight's own offset, so a look taken at local midnight stands on its day's tick.
TEST(HistoryReport, ADayTickStandsOnItsMidnightWhenTheClockMovesThatDay) {
    const ChangingZone zone(CivilUtc(2026, 3, 2));
    // 2026-03-02 00:00 +01:00, and 2026-03-04 00:00 +02:00.
    PlayerHistory player{"A", {}};
    for (const UtcSeconds at : {CivilUtc(2026, 3, 1, 23), CivilUtc(2026, 3, 3, 22)})
        player.looks.push_back(LookAt(at, "1", {{F::Name, "A"}, {F::Rank, "5"}}));
    const ReadChart chart =
        Charts(HistoryReport({player}, {}, 0, {"", &zone})).charts.at({"1", "rank"});
    const auto tickAt = [&](const std::string& date) {
        for (const Tick& tick : chart.dateTicks)
            if (tick.label == date) return tick.position;
        ADD_FAILURE() << "no tick for " << date;
        return -1.0;
    };
    ASSERT_EQ(chart.line.points.size(), 2u);
    EXPECT_NEAR(chart.line.points[0].first, tickAt("2026-03-02"), 0.01);
    EXPECT_NEAR(chart.line.points[1].first, tickAt("2026-03-04"), 0.01);
}

TEST(LocalMinuteText, WritesTheLocalTimeAndItsOffset) {
    struct Case {
        UtcSeconds at;
        int offset;
        const char* text;
    };
    const Case cases[] = {
        {CivilUtc(2026, 12, 10, 14, 5), 0, "2026-12-10 14:05 +00:00"},
        {CivilUtc(2026, 12, 10, 22, 30), 5 * 3600 + 45 * 60, "2026-12-11 04:15 +05:45"},
        {CivilUtc(2026, 1, 1, 1, 0), -(2 * 3600 + 30 * 60), "2025-12-31 22:30 -02:30"},
        {CivilUtc(2026, 3, 1, 0, 0), -60, "2026-02-28 23:59 -00:01"},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalMinuteText(c.at, c.offset), c.text) << c.text;
}

TEST(HistoryReport, PageTextStaysText) {
    const char* hostile[] = {"<script>alert(1)</script>", "\"><svg onload=alert(1)>",
                             "' onmouseover='x", "a&amp;b"};
    std::vector<PlayerHistory> players;
    int uid = 1;
    for (const char* text : hostile) {
        const std::string id = std::to_string(uid++) + text;
        players.push_back({text,
                           {LookAt(CivilUtc(2026, 1, 1), id,
                                   {{F::Name, text}, {F::Country, text}, {F::Rank, "5"}}),
                            LookAt(CivilUtc(2026, 1, 2), id,
                                   {{F::Name, text}, {F::Country, "x"}, {F::Rank, "4"}})}});
    }
    players.push_back({"<b>never</b>", {}});
    const std::string html = HistoryReport(players, {}, 0, {"<i>Clan</i> \"a&amp;b\"", nullptr});
    for (const char* forbidden :
         {"<script", "<svg onload", "' onmouseover", "<b>", "<i>", "a&amp;b"})
        EXPECT_EQ(html.find(forbidden), std::string::npos) << forbidden;
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("&quot;&gt;&lt;svg onload=alert(1)&gt;"), std::string::npos);
    EXPECT_NE(html.find("a&amp;amp;b"), std::string::npos);
    const std::string title = "&lt;i&gt;Clan&lt;/i&gt; &quot;a&amp;amp;b&quot;";
    EXPECT_NE(html.find("<title>" + title + "</title>"), std::string::npos);
    EXPECT_NE(html.find("<h1>" + title + "</h1>"), std::string::npos);
    // Nothing that would fetch anything: no address, link, import or font.
    for (const char* request :
         {"src=", "href=", "url(", "@import", "@font-face", "http:", "https:"}) {
        size_t at = html.find(request);
        // The SVG namespace is a name, not a request.
        const std::string_view svgNamespace = "http://www.w3.org/2000/svg\"";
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
    const ReadReport read = Charts(HistoryReport({player}, {}, day));
    const ReadChart& rank = read.charts.at({"7", "rank"});
    ASSERT_EQ(rank.line.points.size(), 2u);
    EXPECT_EQ(rank.dateTicks.front().label, "2026-05-05");
    EXPECT_EQ(rank.dateTicks.back().label, "2026-05-06");
    ASSERT_GE(rank.valueTicks.size(), 2u);
    for (const Tick& tick : rank.valueTicks) EXPECT_TRUE(std::isfinite(tick.position));
    // No win percentage was shown: the chart says so instead of drawing nothing.
    EXPECT_TRUE(read.charts.at({"7", "win_percentage"}).line.points.empty());
}

}  // namespace
