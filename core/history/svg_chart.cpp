#include "core/history/svg_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/history/html_text.h"

namespace {

constexpr double kWidth = 360;
constexpr double kHeight = 200;
constexpr double kLeft = 56;
constexpr double kRight = kWidth - 32;  // room for half a date under the last tick
constexpr double kTop = 30;
constexpr double kBottom = kHeight - 34;
constexpr int kMostDateTicks = 5;
constexpr int kValueTicks = 4;

// Day steps of the date axis; a tick stands on a whole UTC day.
constexpr int kDaySteps[] = {1, 2, 7, 14, 28, 56, 91, 182, 364, 728, 1456, 3640, 7280};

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

struct DateAxis {
    UtcSeconds from = 0;
    UtcSeconds to = 0;
    int stepDays = 1;

    double X(UtcSeconds t) const {
        return kLeft +
               (kRight - kLeft) * static_cast<double>(t - from) / static_cast<double>(to - from);
    }
};

DateAxis DateAxisOf(const std::vector<ChartPoint>& points) {
    DateAxis axis;
    axis.from = DayStart(points.front().at);
    axis.to = DayStart(points.back().at) + kSecondsPerDay;
    const UtcSeconds days = (axis.to - axis.from) / kSecondsPerDay;
    for (const int step : kDaySteps) {
        axis.stepDays = step;
        if (days / step + 1 <= kMostDateTicks) break;
    }
    return axis;
}

struct ValueAxis {
    double low = 0;
    double high = 1;
    double step = 1;
    int decimals = 0;
    bool reversed = false;

    double Y(double value) const {
        const double share = (value - low) / (high - low);
        return reversed ? kTop + (kBottom - kTop) * share : kBottom - (kBottom - kTop) * share;
    }
};

// A 1, 2 or 5 times a power of ten step that covers the values in about kValueTicks steps,
// never finer than the values' own last decimal place.
ValueAxis ValueAxisOf(const std::vector<ChartPoint>& points, const ChartSubject& subject) {
    const auto [lowest, highest] = std::minmax_element(
        points.begin(), points.end(),
        [](const ChartPoint& a, const ChartPoint& b) { return a.value < b.value; });
    ValueAxis axis;
    axis.reversed = subject.lowerIsBetter;
    const double finest = std::pow(10.0, -subject.decimals);
    const double span = std::max(highest->value - lowest->value, finest);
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
    axis.low = std::floor(lowest->value / axis.step) * axis.step;
    axis.high = std::ceil(highest->value / axis.step) * axis.step;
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

std::string ValueTicks(const ValueAxis& axis) {
    std::string svg;
    const int count = static_cast<int>(std::lround((axis.high - axis.low) / axis.step));
    for (int i = 0; i <= count; ++i) {
        const double value = axis.low + axis.step * i;
        const double y = axis.Y(value);
        svg += Line(kLeft, y, kRight, y, "grid");
        svg += Text(kLeft - 6, y, "tick-y", Number(value, axis.decimals));
    }
    return svg;
}

std::string DateTicks(const DateAxis& axis) {
    std::string svg;
    const UtcSeconds step = axis.stepDays * kSecondsPerDay;
    for (UtcSeconds t = axis.from; t <= axis.to; t += step) {
        const double x = axis.X(t);
        svg += Line(x, kBottom, x, kBottom + 4, "tick");
        svg += Text(x, kBottom + 16, "tick-x", DateText(t));
    }
    return svg;
}

}  // namespace

std::string SvgChart(const ChartSubject& subject, const std::vector<ChartPoint>& points) {
    const std::string title = HtmlEscaped(subject.title);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" viewBox=\"0 0 " +
                      Number(kWidth, 0) + " " + Number(kHeight, 0) +
                      "\" role=\"img\" data-field=\"" + HtmlEscaped(subject.field) +
                      "\" data-player=\"" + HtmlEscaped(subject.player) + "\" aria-label=\"" +
                      title + "\"><title>" + title + "</title>";
    svg += Text(kLeft, 16, "chart-title", title);
    if (points.empty()) {
        svg += Text((kLeft + kRight) / 2, (kTop + kBottom) / 2, "empty", "no values");
        return svg + "</svg>";
    }
    const DateAxis dates = DateAxisOf(points);
    const ValueAxis values = ValueAxisOf(points, subject);
    svg += ValueTicks(values);
    svg += Line(kLeft, kBottom, kRight, kBottom, "axis");
    svg += Line(kLeft, kTop, kLeft, kBottom, "axis");
    svg += DateTicks(dates);

    std::string lines;
    std::string dots;
    // Dots that would merge into a band are drawn smaller; the line still shows the course.
    const char* radius = points.size() > 60 ? "1.2" : "2.5";
    for (size_t i = 0; i < points.size(); ++i) {
        const ChartPoint& point = points[i];
        const std::string x = Coordinate(dates.X(point.at));
        const std::string y = Coordinate(values.Y(point.value));
        if (i == 0 || point.afterGap) {
            if (i > 0) lines += "\"/>";
            lines += "<polyline class=\"series\" points=\"";
        } else {
            lines += ' ';
        }
        lines += x + "," + y;
        dots += "<circle class=\"point\" cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + radius +
                "\"><title>" + MinuteText(point.at) + ": " + Number(point.value, subject.decimals) +
                "</title></circle>";
    }
    return svg + lines + "\"/>" + dots + "</svg>";
}
