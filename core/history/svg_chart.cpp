#include "core/history/svg_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/history/html_text.h"

namespace {

// Where a chart draws, in its own units, which are CSS pixels while the page leaves the chart
// its own width: its text sizes are then the sizes a reader sees.
struct Frame {
    int mostDateTicks;  // as many dates as fit side by side under the plot
    double width;
    double height;
    double left;
    double right;
    double top;
    double bottom;
};

// A player's chart: three stand side by side at 1100 pixels, two on an A4 page.
constexpr Frame kSingle = {3, 340, 210, 56, 340 - 34, 32, 210 - 36};
// The comparison: as wide as an A4 page's text, with room on the right for the players' names.
constexpr Frame kComparison = {5, 700, 400, 56, 700 - 210, 50, 400 - 36};

constexpr int kValueTicks = 4;
// A label's line height, and how far a leader line runs from the plot to its label.
constexpr double kLabelSpacing = 15;
constexpr double kLabelGap = 10;
// Code points of a player's name that a label shows; the tooltip has the whole name.
constexpr std::size_t kLabelLength = 22;

// Day steps of the date axis; a tick stands on a whole local day.
constexpr int kDaySteps[] = {1, 2, 7, 14, 28, 56, 91, 182, 364, 728, 1456, 3640, 7280};

// Lines that differ in dash as well as colour (none as fine as the leaders' dots), so that they
// stay apart in print and for a reader who does not tell the colours apart. Each colour reads
// at 4.5:1 or more on white.
struct SeriesStyle {
    const char* colour;
    const char* dash;
};
constexpr SeriesStyle kStyles[] = {
    {"#1f5fa8", ""},     {"#b34700", "6 3"},      {"#1e7a34", "2 3"}, {"#b3261e", "8 3 2 3"},
    {"#6a3d9a", ""},     {"#7a4b2a", "6 3"},      {"#c2185b", "2 3"}, {"#4d4d4d", "8 3 2 3"},
    {"#5c6300", "12 3"}, {"#00708a", "10 4 4 4"},
};

std::string Number(double value, int decimals) {
    // A value that rounds to zero is written "0", never "-0".
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

// Coordinates to a hundredth of a pixel, which is finer than any screen or printer.
std::string Coordinate(double value) { return Number(value, 2); }

// The local day that holds `t`, counted from 1970-01-01.
long long LocalDay(UtcSeconds t, const LocalZone& zone) {
    return DayStart(t + zone.OffsetAt(t)) / kSecondsPerDay;
}

// The moment local `day` begins; the offset is the one in force then, which a change of clock
// that day can make differ from the one at its noon.
UtcSeconds LocalMidnight(long long day, const LocalZone& zone) {
    const UtcSeconds asUtc = day * kSecondsPerDay;
    return asUtc - zone.OffsetAt(asUtc - zone.OffsetAt(asUtc));
}

struct DateAxis {
    long long firstDay = 0;
    long long lastDay = 0;  // the day after the last look's
    int stepDays = 1;
    UtcSeconds from = 0;
    UtcSeconds to = 0;
    double left = 0;
    double right = 0;

    double X(UtcSeconds t) const {
        return left +
               (right - left) * static_cast<double>(t - from) / static_cast<double>(to - from);
    }
};

DateAxis DateAxisOf(UtcSeconds first, UtcSeconds last, const Frame& frame, const LocalZone& zone) {
    DateAxis axis;
    axis.firstDay = LocalDay(first, zone);
    axis.lastDay = LocalDay(last, zone) + 1;
    axis.from = LocalMidnight(axis.firstDay, zone);
    axis.to = LocalMidnight(axis.lastDay, zone);
    axis.left = frame.left;
    axis.right = frame.right;
    const long long days = axis.lastDay - axis.firstDay;
    for (const int step : kDaySteps) {
        axis.stepDays = step;
        if (days / step + 1 <= frame.mostDateTicks) break;
    }
    return axis;
}

struct ValueAxis {
    double low = 0;
    double high = 1;
    double step = 1;
    int decimals = 0;
    bool reversed = false;
    double top = 0;
    double bottom = 0;

    double Y(double value) const {
        const double share = (value - low) / (high - low);
        return reversed ? top + (bottom - top) * share : bottom - (bottom - top) * share;
    }
};

// A 1, 2 or 5 times a power of ten step that covers the values in about kValueTicks steps,
// never finer than the values' own last decimal place.
ValueAxis ValueAxisOf(double lowest, double highest, const ChartSubject& subject,
                      const Frame& frame) {
    ValueAxis axis;
    axis.reversed = subject.lowerIsBetter;
    axis.top = frame.top;
    axis.bottom = frame.bottom;
    const double finest = std::pow(10.0, -subject.decimals);
    const double span = std::max(highest - lowest, finest);
    const double raw = span / kValueTicks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    axis.step = 10 * magnitude;
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * magnitude >= raw) {
            axis.step = factor * magnitude;
            break;
        }
    }
    axis.step = std::max(axis.step, finest);
    axis.low = std::floor(lowest / axis.step) * axis.step;
    axis.high = std::ceil(highest / axis.step) * axis.step;
    // A value that never moved stands in the middle, between a step below and one above.
    if (axis.high <= axis.low) {
        axis.low -= axis.step;
        axis.high = axis.low + 2 * axis.step;
    }
    axis.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(axis.step) + 1e-9)));
    return axis;
}

std::string Line(double x1, double y1, double x2, double y2, const char* cls) {
    return "<line class=\"" + std::string(cls) + "\" x1=\"" + Coordinate(x1) + "\" y1=\"" +
           Coordinate(y1) + "\" x2=\"" + Coordinate(x2) + "\" y2=\"" + Coordinate(y2) + "\"/>";
}

std::string Text(double x, double y, const char* cls, const std::string& text) {
    return "<text class=\"" + std::string(cls) + "\" x=\"" + Coordinate(x) + "\" y=\"" +
           Coordinate(y) + "\">" + text + "</text>";
}

std::string ValueTicks(const ValueAxis& axis, const Frame& frame) {
    std::string svg;
    const int count = static_cast<int>(std::lround((axis.high - axis.low) / axis.step));
    for (int i = 0; i <= count; ++i) {
        const double value = axis.low + axis.step * i;
        const double y = axis.Y(value);
        svg += Line(frame.left, y, frame.right, y, "grid");
        svg += Text(frame.left - 6, y, "tick-y", Number(value, axis.decimals));
    }
    return svg;
}

std::string DateTicks(const DateAxis& axis, const Frame& frame, const LocalZone& zone) {
    std::string svg;
    for (long long day = axis.firstDay; day <= axis.lastDay; day += axis.stepDays) {
        const double x = axis.X(LocalMidnight(day, zone));
        svg += Line(x, frame.bottom, x, frame.bottom + 4, "tick");
        svg += Text(x, frame.bottom + 18, "tick-x", DateText(day * kSecondsPerDay));
    }
    return svg;
}

// The opening tag and the title, which is also the chart's accessible name.
std::string Opening(const ChartSubject& subject, const Frame& frame, const char* kind) {
    const std::string title = HtmlEscaped(subject.title);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart " +
                      std::string(kind) + "\" width=\"" + Number(frame.width, 0) + "\" height=\"" +
                      Number(frame.height, 0) + "\" viewBox=\"0 0 " + Number(frame.width, 0) + " " +
                      Number(frame.height, 0) + "\" role=\"img\" data-field=\"" +
                      HtmlEscaped(subject.field) + "\"";
    if (!subject.player.empty()) svg += " data-player=\"" + HtmlEscaped(subject.player) + "\"";
    return svg + " aria-label=\"" + title + "\"><title>" + title + "</title>" +
           Text(frame.left, 18, "chart-title", title);
}

// Both axes over every point of every series, with their ticks and grid.
struct Axes {
    DateAxis dates;
    ValueAxis values;
    std::string svg;
};

Axes AxesOf(const std::vector<const std::vector<ChartPoint>*>& lines, const ChartSubject& subject,
            const Frame& frame, const LocalZone& zone) {
    UtcSeconds first = lines.front()->front().at;
    UtcSeconds last = first;
    double lowest = lines.front()->front().value;
    double highest = lowest;
    for (const std::vector<ChartPoint>* points : lines) {
        first = std::min(first, points->front().at);
        last = std::max(last, points->back().at);
        for (const ChartPoint& point : *points) {
            lowest = std::min(lowest, point.value);
            highest = std::max(highest, point.value);
        }
    }
    Axes axes{
        DateAxisOf(first, last, frame, zone), ValueAxisOf(lowest, highest, subject, frame), {}};
    axes.svg = ValueTicks(axes.values, frame) +
               Line(frame.left, frame.bottom, frame.right, frame.bottom, "axis") +
               Line(frame.left, frame.top, frame.left, frame.bottom, "axis") +
               DateTicks(axes.dates, frame, zone);
    return axes;
}

// The line in pieces, a piece ending where a look had no number, and a dot a look; `who`, when
// given, opens each dot's tooltip.
std::string SeriesSvg(const std::vector<ChartPoint>& points, const Axes& axes,
                      const ChartSubject& subject, const SeriesStyle* style, const std::string& who,
                      const LocalZone& zone) {
    // Inline styles, since the sheet's rules for the classes would win over attributes.
    const std::string stroke =
        style ? std::string(" style=\"stroke:") + style->colour +
                    (*style->dash ? std::string(";stroke-dasharray:") + style->dash : "") + "\""
              : std::string();
    const std::string fill =
        style ? std::string(" style=\"fill:") + style->colour + "\"" : std::string();
    std::string lines;
    std::string dots;
    // Dots that would merge into a band are drawn smaller; the line still shows the course.
    const char* radius = points.size() > 60 ? "1.2" : "2.5";
    for (size_t i = 0; i < points.size(); ++i) {
        const ChartPoint& point = points[i];
        const std::string x = Coordinate(axes.dates.X(point.at));
        const std::string y = Coordinate(axes.values.Y(point.value));
        if (i == 0 || point.afterGap) {
            if (i > 0) lines += "\"/>";
            lines += "<polyline class=\"series\"" + stroke + " points=\"";
        } else {
            lines += ' ';
        }
        lines += x + "," + y;
        dots += "<circle class=\"point\" cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + radius + "\"" +
                fill + "><title>" + who + LocalMinuteText(point.at, zone.OffsetAt(point.at)) +
                ": " + Number(point.value, subject.decimals) + "</title></circle>";
    }
    return lines + "\"/>" + dots;
}

// At most kLabelLength code points of `text`, with an ellipsis where it was cut.
std::string Shortened(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count++ == kLabelLength) return text.substr(0, i) + "\xE2\x80\xA6";  // "…"
    }
    return text;
}

// The labels' heights: each at its line's end, moved apart where they would overlap and kept
// inside the plot.
std::vector<double> LabelHeights(const std::vector<double>& ends, const Frame& frame) {
    std::vector<std::size_t> order(ends.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return ends[a] < ends[b]; });
    std::vector<double> heights(ends.size());
    double next = frame.top;
    for (const std::size_t i : order) {
        heights[i] = std::max(ends[i], next);
        next = heights[i] + kLabelSpacing;
    }
    double limit = frame.bottom;
    for (auto i = order.rbegin(); i != order.rend(); ++i) {
        heights[*i] = std::min(heights[*i], limit);
        limit = heights[*i] - kLabelSpacing;
    }
    return heights;
}

}  // namespace

std::string SvgChart(const ChartSubject& subject, const std::vector<ChartPoint>& points,
                     const LocalZone& zone) {
    std::string svg = Opening(subject, kSingle, "single");
    if (points.empty()) {
        svg += Text((kSingle.left + kSingle.right) / 2, (kSingle.top + kSingle.bottom) / 2, "empty",
                    "no values");
        return svg + "</svg>";
    }
    const Axes axes = AxesOf({&points}, subject, kSingle, zone);
    return svg + axes.svg + SeriesSvg(points, axes, subject, nullptr, "", zone) + "</svg>";
}

std::string SvgComparison(const ChartSubject& subject, const std::vector<ChartSeries>& series,
                          const std::string& note, const LocalZone& zone) {
    const Frame& frame = kComparison;
    std::string svg = Opening(subject, frame, "comparison");
    if (!note.empty()) svg += Text(frame.left, 36, "chart-note", HtmlEscaped(note));
    std::vector<const ChartSeries*> shown;
    std::vector<const std::vector<ChartPoint>*> lines;
    for (const ChartSeries& one : series) {
        if (one.points.empty()) continue;
        shown.push_back(&one);
        lines.push_back(&one.points);
    }
    if (shown.empty()) {
        svg += Text((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2, "empty",
                    "no values");
        return svg + "</svg>";
    }
    const Axes axes = AxesOf(lines, subject, frame, zone);
    svg += axes.svg;
    std::vector<double> ends;
    for (const ChartSeries* one : shown) ends.push_back(axes.values.Y(one->points.back().value));
    const std::vector<double> heights = LabelHeights(ends, frame);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const ChartSeries& one = *shown[i];
        const SeriesStyle& style = kStyles[i % std::size(kStyles)];
        const std::string name = HtmlEscaped(one.label);
        const double endX = axes.dates.X(one.points.back().at);
        svg += "<g class=\"player-line\" data-player=\"" + HtmlEscaped(one.player) + "\">" +
               SeriesSvg(one.points, axes, subject, &style, name + ", ", zone) +
               "<polyline class=\"leader\" points=\"" + Coordinate(endX) + "," +
               Coordinate(ends[i]) + " " + Coordinate(frame.right + kLabelGap - 2) + "," +
               Coordinate(heights[i]) + "\"/>" + "<text class=\"label\" x=\"" +
               Coordinate(frame.right + kLabelGap) + "\" y=\"" + Coordinate(heights[i]) +
               "\" style=\"fill:" + style.colour + "\"><title>" + name + "</title>" +
               HtmlEscaped(Shortened(one.label)) + "</text></g>";
    }
    return svg + "</svg>";
}
