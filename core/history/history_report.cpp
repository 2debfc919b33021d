/*
 * Builds one HTML page from players' look histories. TableOrder turns each history into a Standing
 * and sorts them, and the table rows, the comparison chart and each player's charts are then
 * written, in that order, from those same standings. A Standing points into the caller's players
 * vector, so that vector must outlive the call. Positions and chart values are read through
 * NumberAt, which ignores any look whose page came with an error status, so the change, the
 * starting position and every chart point agree on which looks count. Times are told in the
 * settings' zone, or in UTC when none is given.
 */
#include "core/history/history_report.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/history/field_number.h"
#include "core/history/html_text.h"
#include "core/history/svg_chart.h"

namespace {

// The table's columns of the latest look after the change, in the window's order.
struct Column {
    // The field whose latest value fills the column; its FieldInfo key becomes each cell's
    // data-field.
    ProfileField field;
    const char* heading;
    // Whether the heading and the cells take the number class, which right-aligns them with
    // tabular digits.
    bool number;
};

// These six columns follow Player, UID, Change, Position and At the start, and come before Looks;
// TableRow's cell count is built on this array's size.
constexpr Column kColumns[] = {
    {ProfileField::Level, "Level", true},         {ProfileField::Experience, "Experience", true},
    {ProfileField::Wins, "Wins", true},           {ProfileField::Losses, "Losses", true},
    {ProfileField::WinPercentage, "Win %", true}, {ProfileField::Country, "Country", false},
};

// One of each player's own charts: the field plotted, its title, and whether a smaller number is
// better, which turns the value axis upside down so that position 1 stands at the top.
struct Charted {
    ProfileField field;
    const char* title;
    bool lowerIsBetter;
};

constexpr Charted kCharts[] = {
    {ProfileField::Rank, "Position (up is better)", true},
    {ProfileField::Level, "Level", false},
    {ProfileField::WinPercentage, "Win percentage", false},
};

// More lines than this would tangle in one chart.
constexpr std::size_t kMostCompared = 10;

// Colours of the change read at 4.5:1 or more against their cell's background; the arrow and
// the sign tell the same without them.
const char kStyle[] = R"(
:root { color-scheme: light; }
body { font-family: system-ui, "Segoe UI", "DejaVu Sans", "Liberation Sans", Arial, sans-serif;
       margin: 1.5rem auto; max-width: 72rem; padding: 0 1rem; color: #1b1b1b; background: #fff; }
h1 { font-size: 1.6rem; margin: 0 0 .25rem; }
h2 { font-size: 1.2rem; margin: 1.5rem 0 .5rem; }
.period { color: #4d4d4d; margin: 0 0 1rem; }
.table-wrap { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; font-size: .9rem; }
th, td { border-bottom: 1px solid #ddd; padding: .3rem .45rem; text-align: left; vertical-align: top; }
th { background: #f3f3f3; }
th.number, td.number { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.missing { color: #595959; font-style: italic; }
td.change { font-weight: bold; white-space: nowrap; text-align: right; font-variant-numeric: tabular-nums; }
td.change.climb { color: #0a5c26; background: #e3f4e8; }
td.change.fall { color: #a31515; background: #fde8e8; }
td.change.same { color: #4d4d4d; background: #f3f3f3; }
td.change.none { color: #595959; font-weight: normal; font-style: italic; text-align: left; }
td.inactive { color: #8a1c00; font-style: italic; }
.uid { color: #595959; font-weight: normal; font-size: .9rem; }
.charts { display: flex; flex-wrap: wrap; gap: .75rem; }
svg.chart { max-width: 100%; height: auto; border: 1px solid #e2e2e2; }
svg.chart .chart-title { font-size: 14px; font-weight: bold; fill: #1b1b1b; }
svg.chart .chart-note { font-size: 12px; fill: #4d4d4d; }
svg.chart .tick-y { font-size: 12px; fill: #404040; text-anchor: end; dominant-baseline: middle; }
svg.chart .tick-x { font-size: 12px; fill: #404040; text-anchor: middle; }
svg.chart .label { font-size: 12px; dominant-baseline: middle; }
svg.chart .grid { stroke: #e6e6e6; }
svg.chart .axis, svg.chart .tick { stroke: #777; }
svg.chart .series { fill: none; stroke: #1f5fa8; stroke-width: 1.5; }
svg.chart .leader { fill: none; stroke: #8c8c8c; stroke-width: 1; stroke-dasharray: 1 3; }
svg.chart .point { fill: #1f5fa8; }
svg.chart .empty { font-size: 12px; fill: #595959; text-anchor: middle; }
@page { size: A4; margin: 12mm; }
@media print {
  body { margin: 0; max-width: none; padding: 0; }
  .table-wrap { overflow: visible; }
  table { font-size: .8rem; }
  section.player, section.comparison { break-inside: avoid; }
}
)";

// What the table can say of a player over the period.
enum class Course {
    Moved,       // a position at the first look and at the last: the places climbed
    OneLook,     // nothing to compare
    NoLooks,     // none in the period
    NoPosition,  // the first or the last look showed none
    Inactive,    // the last page came with an error status
};

// What the table knows of one player, worked out once by StandingOf and shared by the row, the
// comparison and the charts.
struct Standing {
    const PlayerHistory* player = nullptr;
    Course course = Course::NoLooks;
    double climbed = 0;     // places, the first position less the last
    std::string climbText;  // the same, as exact as the page's numbers
    double position = 0;    // the last look's, for Moved
};

// A status of 400 or more counts as an error; a look without a status never does.
bool ErrorStatus(const Look& look) { return look.status && *look.status >= 400; }

// A field's number at a look, if the look has one: a page with an error status shows no
// standing, whatever it holds.
std::optional<FieldNumber> NumberAt(const Look& look, ProfileField field) {
    if (ErrorStatus(look)) return std::nullopt;
    return ReadFieldNumber(look[field]);
}

// The cases are checked in this order: no looks, an error status on the last look, a single look,
// then a position at both ends. So a lone look with an error status is Inactive, not OneLook.
// Example: rank 12 at the first look and 7 at the last give climbed 12 - 7 = 5 and position 7.
Standing StandingOf(const PlayerHistory& player) {
    Standing standing;
    standing.player = &player;
    if (player.looks.empty()) return standing;
    const Look& first = player.looks.front();
    const Look& last = player.looks.back();
    if (ErrorStatus(last)) {
        standing.course = Course::Inactive;
        return standing;
    }
    if (player.looks.size() == 1) {
        standing.course = Course::OneLook;
        return standing;
    }
    const auto was = NumberAt(first, ProfileField::Rank);
    const auto is = NumberAt(last, ProfileField::Rank);
    if (!was || !is) {
        standing.course = Course::NoPosition;
        return standing;
    }
    standing.course = Course::Moved;
    // The position climbs as its number falls.
    standing.climbed = was->Value() - is->Value();
    // climbText is what ChangeCell prints; climbed alone decides sign, sort order and the
    // comparison's choice.
    standing.climbText = DifferenceText(*is, *was);
    standing.position = is->Value();
    return standing;
}

// The players in the table's order: those that moved by the places climbed, the most first,
// ties by the better position and then as given; then the others as given.
std::vector<Standing> TableOrder(const std::vector<PlayerHistory>& players) {
    std::vector<Standing> standings;
    for (const PlayerHistory& player : players) standings.push_back(StandingOf(player));
    // The sort is stable, so players with another course, and movers with equal climb and
    // position, keep the order given. Example: climbs of 5 at position 3, -2 at position 1 and 5
    // at position 10 sort as (5, 3), (5, 10), (-2, 1), followed by every player that did not move.
    std::stable_sort(standings.begin(), standings.end(), [](const Standing& a, const Standing& b) {
        const bool aMoved = a.course == Course::Moved;
        const bool bMoved = b.course == Course::Moved;
        if (aMoved != bMoved) return aMoved;
        // Two players that did not move compare equal, so neither goes first.
        if (!aMoved) return false;
        if (a.climbed != b.climbed) return a.climbed > b.climbed;
        return a.position < b.position;
    });
    return standings;
}

// A bound of the period wins. Without one, the text uses the earliest first look or the latest
// last look of any player, and with no looks at all, words take the place of a time.
std::string PeriodText(const TimeBounds& period, const std::vector<PlayerHistory>& players,
                       const LocalZone& zone) {
    UtcSeconds first = 0;
    UtcSeconds last = 0;
    bool any = false;
    for (const PlayerHistory& player : players) {
        if (player.looks.empty()) continue;
        // Until a player with looks is met, the time is taken as it is rather than compared with
        // the 0 that first and last start at.
        first = any ? std::min(first, player.looks.front().at) : player.looks.front().at;
        last = any ? std::max(last, player.looks.back().at) : player.looks.back().at;
        any = true;
    }
    const auto local = [&](UtcSeconds t) { return LocalMinuteText(t, zone.OffsetAt(t)); };
    const std::string from = period.since ? local(*period.since)
                             : any        ? local(first)
                                          : "the first look";
    const std::string to = period.until ? local(*period.until)
                           : any        ? local(last)
                                        : "the last look";
    return "From " + from + " to " + to;
}

// "▲ +5", "▼ −3" (a minus sign, not a hyphen) or "= 0", and the cell's class.
std::string ChangeCell(const Standing& standing) {
    const bool climbed = standing.climbed > 0;
    const bool fell = standing.climbed < 0;
    const std::string amount = fell ? standing.climbText.substr(1) : standing.climbText;
    const char* cls = climbed ? "climb" : fell ? "fall" : "same";
    const char* sign = climbed ? "\xE2\x96\xB2 +" : fell ? "\xE2\x96\xBC \xE2\x88\x92" : "= ";
    return std::string("<td class=\"change ") + cls + "\">" + sign + HtmlEscaped(amount) + "</td>";
}

// A right-aligned cell whose data-field names the value; the page's text is escaped.
std::string NumberCell(const std::string& text, const char* field) {
    return std::string("<td data-field=\"") + field + "\" class=\"number\">" + HtmlEscaped(text) +
           "</td>";
}

std::string TableRow(const Standing& standing, const LocalZone& zone) {
    const PlayerHistory& player = *standing.player;
    // Eleven cells follow the name (UID, Change, Position, At the start, the six columns and
    // Looks), so each row matches the twelve headings. An inactive row spans 11 - 2 = 9 cells
    // after Player and UID, and then adds Looks.
    constexpr std::size_t kAfterName = std::size(kColumns) + 5;  // UID to the looks
    // A player with no looks has only the text it was asked for by to show.
    if (player.looks.empty()) {
        return "<tr><td>" + HtmlEscaped(player.asked) + "</td><td class=\"missing\" colspan=\"" +
               std::to_string(kAfterName) + "\">no looks in this period</td></tr>\n";
    }
    const Look& first = player.looks.front();
    const Look& latest = player.looks.back();
    std::string row = "<tr data-player=\"" + HtmlEscaped(latest.Uid()) + "\"><td>" +
                      HtmlEscaped(latest[ProfileField::Name]) + "</td><td data-field=\"uid\">" +
                      HtmlEscaped(latest.Uid()) + "</td>";
    const std::string looks =
        "<td class=\"number\">" + std::to_string(player.looks.size()) + "</td>";
    // Inactive is set only when the last look has an error status, so the status can be read here.
    // The row then shows that status in place of any of the page's values.
    if (standing.course == Course::Inactive) {
        return row + "<td class=\"inactive\" colspan=\"" + std::to_string(kAfterName - 2) +
               "\">not active: the page of the last look (" +
               LocalMinuteText(latest.at, zone.OffsetAt(latest.at)) + ") came with HTTP status " +
               std::to_string(*latest.status) + "</td>" + looks + "</tr>\n";
    }
    // Inactive has returned above, and an empty history returned earlier still, so the default
    // case is NoPosition.
    switch (standing.course) {
        case Course::Moved:
            row += ChangeCell(standing);
            break;
        case Course::OneLook:
            row += "<td class=\"change none\">one look</td>";
            break;
        default:
            row += "<td class=\"change none\">no position</td>";
    }
    // The last look's rank text is shown as the page gave it, whether or not it reads as a number.
    row += NumberCell(latest[ProfileField::Rank], "rank");
    // Where the player started, when the first look showed a standing to start from.
    const bool started = player.looks.size() > 1 && NumberAt(first, ProfileField::Rank);
    row += "<td class=\"number\">" +
           (started ? HtmlEscaped(first[ProfileField::Rank]) : std::string()) + "</td>";
    for (const Column& column : kColumns) {
        row += "<td data-field=\"" + std::string(FieldInfo(column.field).key) + "\"" +
               (column.number ? " class=\"number\">" : ">") + HtmlEscaped(latest[column.field]) +
               "</td>";
    }
    return row + looks + "</tr>\n";
}

// The looks' numbers of `field` as a chart's points, a look without one a gap; the decimals
// they are written with go to `decimals`.
std::vector<ChartPoint> PointsOf(const std::vector<Look>& looks, ProfileField field,
                                 int& decimals) {
    std::vector<ChartPoint> points;
    // A look without a number sets gap only once a point exists, so missing looks at the start
    // break nothing; the next point opens a new piece of the line. decimals only grows, so the
    // caller starts it at 0 and ends with the most decimals of any point.
    bool gap = false;
    for (const Look& look : looks) {
        const auto number = NumberAt(look, field);
        if (!number) {
            gap = !points.empty();
            continue;
        }
        points.push_back({look.at, number->Value(), gap});
        gap = false;
        decimals = std::max(decimals, number->decimals);
    }
    return points;
}

// The players that the comparison shows: all of a roster of up to ten; of a larger one, the
// ten that moved most either way, in the table's order.
std::string Comparison(const std::vector<Standing>& standings, const LocalZone& zone) {
    // From a larger roster only Moved players qualify, ranked by the size of the move either way,
    // so a fall of 8 outranks a climb of 5. When fewer than ten moved, fewer are shown, and the
    // note says so: "The 4 of 25 players…".
    std::vector<const Standing*> chosen;
    std::string note;
    if (standings.size() <= kMostCompared) {
        for (const Standing& standing : standings) chosen.push_back(&standing);
    } else {
        for (const Standing& standing : standings)
            if (standing.course == Course::Moved) chosen.push_back(&standing);
        std::stable_sort(chosen.begin(), chosen.end(), [](const Standing* a, const Standing* b) {
            return std::abs(a->climbed) > std::abs(b->climbed);
        });
        if (chosen.size() > kMostCompared) chosen.resize(kMostCompared);
        // Pointers into one vector compare by position, so sorting them restores the order of the
        // standings.
        std::stable_sort(chosen.begin(), chosen.end());  // back to the table's order
        note = "The " + std::to_string(chosen.size()) + " of " + std::to_string(standings.size()) +
               " players who moved most; the table has them all.";
    }
    // Ranks plot with lower as better, which puts position 1 at the top. An empty player leaves
    // the chart without a data-player, and decimals starts at 0 for PointsOf to raise.
    ChartSubject subject{"Positions over the period (up is better)", "rank", "", true, 0};
    std::vector<ChartSeries> series;
    for (const Standing* standing : chosen) {
        const std::vector<Look>& looks = standing->player->looks;
        // A player without looks gets no line; each line is labelled with the latest look's name
        // and tagged with its UID.
        if (looks.empty()) continue;
        series.push_back({looks.back()[ProfileField::Name], looks.back().Uid(),
                          PointsOf(looks, ProfileField::Rank, subject.decimals)});
    }
    return "<section class=\"comparison\"><h2>Who climbed, who fell</h2>" +
           SvgComparison(subject, series, note, zone) + "</section>\n";
}

// Called only for players with looks, since it reads the last one. Each chart starts decimals at
// 0, so one field's precision does not carry into another's.
std::string Charts(const Standing& standing, const LocalZone& zone) {
    const PlayerHistory& player = *standing.player;
    const Look& latest = player.looks.back();
    std::string html = "<section class=\"player\"><h2>" + HtmlEscaped(latest[ProfileField::Name]) +
                       " <span class=\"uid\">UID " + HtmlEscaped(latest.Uid());
    if (standing.course == Course::Inactive)
        html += ", not active (HTTP status " + std::to_string(*latest.status) + ")";
    html += "</span></h2><div class=\"charts\">";
    for (const Charted& charted : kCharts) {
        ChartSubject subject{charted.title, FieldInfo(charted.field).key, latest.Uid(),
                             charted.lowerIsBetter, 0};
        const std::vector<ChartPoint> points =
            PointsOf(player.looks, charted.field, subject.decimals);
        html += SvgChart(subject, points, zone);
    }
    return html + "</div></section>\n";
}

}  // namespace

std::string HistoryReport(const std::vector<PlayerHistory>& players, const TimeBounds& period,
                          UtcSeconds madeAt, const ReportSettings& settings) {
    // The UTC fallback lives for the whole call, since zone may refer to it.
    const FixedZone utc;
    const LocalZone& zone = settings.zone ? *settings.zone : utc;
    // Escaped once and used in both the title element and the heading.
    const std::string title =
        HtmlEscaped(settings.title.empty() ? "Ladder history" : settings.title);
    const std::vector<Standing> standings = TableOrder(players);
    // The content security policy allows nothing but inline styles, so the page fetches nothing
    // and runs no script.
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>" +
        title + "</title>\n<style>" + std::string(kStyle) + "</style></head>\n<body>\n<h1>" +
        title + "</h1>\n<p class=\"period\">" + HtmlEscaped(PeriodText(period, players, zone)) +
        ". Made " + LocalMinuteText(madeAt, zone.OffsetAt(madeAt)) +
        ".</p>\n<div class=\"table-wrap\"><table>\n<thead><tr><th>Player</th><th>UID</th>"
        "<th class=\"number\">Change</th><th class=\"number\">Position</th>"
        "<th class=\"number\">At the start</th>";
    for (const Column& column : kColumns)
        html += std::string(column.number ? "<th class=\"number\">" : "<th>") + column.heading +
                "</th>";
    html += "<th class=\"number\">Looks</th></tr></thead>\n<tbody>\n";
    for (const Standing& standing : standings) html += TableRow(standing, zone);
    html += "</tbody></table></div>\n";
    html += Comparison(standings, zone);
    // A player with no looks has a table row but no charts.
    for (const Standing& standing : standings) {
        if (!standing.player->looks.empty()) html += Charts(standing, zone);
    }
    return html + "</body></html>\n";
}
