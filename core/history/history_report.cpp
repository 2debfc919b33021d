#include "core/history/history_report.h"

#include <algorithm>

#include "core/history/change.h"
#include "core/history/field_number.h"
#include "core/history/html_text.h"
#include "core/history/svg_chart.h"

namespace {

// The table's columns of the latest look, in the window's order.
struct Column {
    ProfileField field;
    const char* heading;
    bool number;
};

constexpr Column kColumns[] = {
    {ProfileField::Uid, "UID", true},       {ProfileField::Country, "Country", false},
    {ProfileField::Level, "Level", true},   {ProfileField::Experience, "Experience", true},
    {ProfileField::Rank, "Position", true}, {ProfileField::Wins, "Wins", true},
    {ProfileField::Losses, "Losses", true}, {ProfileField::WinPercentage, "Win %", true},
};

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

const char kStyle[] = R"(
:root { color-scheme: light; }
body { font-family: system-ui, "Segoe UI", "DejaVu Sans", "Liberation Sans", Arial, sans-serif;
       margin: 1.5rem auto; max-width: 72rem; padding: 0 1rem; color: #1b1b1b; background: #fff; }
h1 { font-size: 1.5rem; margin: 0 0 .25rem; }
h2 { font-size: 1.15rem; margin: 1.5rem 0 .5rem; }
.period { color: #555; margin: 0 0 1rem; }
.table-wrap { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; font-size: .9rem; }
th, td { border-bottom: 1px solid #ddd; padding: .35rem .5rem; text-align: left; vertical-align: top; }
th { background: #f3f3f3; }
td.number { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.missing { color: #777; font-style: italic; }
td.change { min-width: 16rem; }
.uid { color: #666; font-weight: normal; font-size: .9rem; }
.charts { display: grid; grid-template-columns: repeat(auto-fill, minmax(17rem, 1fr)); gap: .75rem; }
svg.chart { width: 100%; height: auto; border: 1px solid #e2e2e2; }
svg.chart .chart-title { font-size: 13px; font-weight: bold; fill: #1b1b1b; }
svg.chart .tick-y { font-size: 10px; fill: #444; text-anchor: end; dominant-baseline: middle; }
svg.chart .tick-x { font-size: 10px; fill: #444; text-anchor: middle; }
svg.chart .grid { stroke: #e6e6e6; }
svg.chart .axis, svg.chart .tick { stroke: #777; }
svg.chart .series { fill: none; stroke: #1f5fa8; stroke-width: 1.5; }
svg.chart .point { fill: #1f5fa8; }
svg.chart .empty { font-size: 12px; fill: #777; text-anchor: middle; }
@media print {
  body { margin: 0; max-width: none; }
  .table-wrap { overflow: visible; }
  section.player { break-inside: avoid; }
  .charts { grid-template-columns: repeat(3, 1fr); }
}
)";

std::string PeriodText(const TimeBounds& period, const std::vector<PlayerHistory>& players) {
    UtcSeconds first = 0;
    UtcSeconds last = 0;
    bool any = false;
    for (const PlayerHistory& player : players) {
        if (player.looks.empty()) continue;
        first = any ? std::min(first, player.looks.front().at) : player.looks.front().at;
        last = any ? std::max(last, player.looks.back().at) : player.looks.back().at;
        any = true;
    }
    const std::string from = period.since ? MinuteText(*period.since)
                             : any        ? MinuteText(first)
                                          : "the first look";
    const std::string to = period.until ? MinuteText(*period.until)
                           : any        ? MinuteText(last)
                                        : "the last look";
    return "From " + from + " to " + to;
}

std::string Cell(const std::string& text, bool number) {
    return std::string(number ? "<td class=\"number\">" : "<td>") + HtmlEscaped(text) + "</td>";
}

std::string TableRow(const PlayerHistory& player) {
    if (player.looks.empty()) {
        return "<tr><td>" + HtmlEscaped(player.asked) + "</td><td class=\"missing\" colspan=\"" +
               std::to_string(std::size(kColumns) + 2) + "\">no looks in this period</td></tr>\n";
    }
    const Look& latest = player.looks.back();
    std::string row = "<tr data-player=\"" + HtmlEscaped(latest.Uid()) + "\">" +
                      Cell(latest[ProfileField::Name], false);
    for (const Column& column : kColumns) {
        row += "<td data-field=\"" + std::string(FieldInfo(column.field).key) + "\"" +
               (column.number ? " class=\"number\">" : ">") + HtmlEscaped(latest[column.field]) +
               "</td>";
    }
    row += Cell(std::to_string(player.looks.size()), true);
    const std::string change =
        player.looks.size() > 1 ? ChangeSummary(player.looks.front(), latest) : "one look";
    return row + "<td class=\"change\">" + HtmlEscaped(change) + "</td></tr>\n";
}

std::string Charts(const PlayerHistory& player) {
    const Look& latest = player.looks.back();
    std::string html = "<section class=\"player\"><h2>" + HtmlEscaped(latest[ProfileField::Name]) +
                       " <span class=\"uid\">UID " + HtmlEscaped(latest.Uid()) +
                       "</span></h2><div class=\"charts\">";
    for (const Charted& charted : kCharts) {
        ChartSubject subject{charted.title, FieldInfo(charted.field).key, latest.Uid(),
                             charted.lowerIsBetter, 0};
        std::vector<ChartPoint> points;
        bool gap = false;
        for (const Look& look : player.looks) {
            const auto number = ReadFieldNumber(look[charted.field]);
            if (!number) {
                gap = !points.empty();
                continue;
            }
            points.push_back({look.at, number->Value(), gap});
            gap = false;
            subject.decimals = std::max(subject.decimals, number->decimals);
        }
        html += SvgChart(subject, points);
    }
    return html + "</div></section>\n";
}

}  // namespace

std::string HistoryReport(const std::vector<PlayerHistory>& players, const TimeBounds& period,
                          UtcSeconds madeAt) {
    const std::string periodText = PeriodText(period, players);
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Ladder history</title>\n<style>" +
        std::string(kStyle) +
        "</style></head>\n<body>\n<h1>Ladder history</h1>\n<p class=\"period\">" +
        HtmlEscaped(periodText) + ". Made " + MinuteText(madeAt) +
        ".</p>\n<div class=\"table-wrap\"><table>\n<thead><tr><th>Player</th>";
    for (const Column& column : kColumns) html += std::string("<th>") + column.heading + "</th>";
    html += "<th>Looks</th><th>Change over the period</th></tr></thead>\n<tbody>\n";
    for (const PlayerHistory& player : players) html += TableRow(player);
    html += "</tbody></table></div>\n";
    for (const PlayerHistory& player : players) {
        if (!player.looks.empty()) html += Charts(player);
    }
    return html + "</body></html>\n";
}
