#pragma once

#include <string>
#include <vector>

#include "core/history/local_zone.h"

// One value of a field at one look.
struct ChartPoint {
    UtcSeconds at = 0;
    double value = 0;
    bool afterGap = false;  // a look without a number stands between this and the one before
};

// What a chart shows: whose field, under which title, and how its values read.
struct ChartSubject {
    std::string title;           // plain text; escaped here
    std::string field;           // the field's key, which the chart carries as data-field
    std::string player;          // the player's UID, carried as data-player; none for a comparison
    bool lowerIsBetter = false;  // the axis then runs upwards from its highest value
    int decimals = 0;            // of the values, for their labels
};

// One player's line in a chart that compares players.
struct ChartSeries {
    std::string label;   // plain text, written at the line's end; escaped here
    std::string player;  // the player's UID, carried as data-player of the line's group
    std::vector<ChartPoint> points;
};

// An inline SVG line chart of `points` (oldest first) over time: labelled value and date axes
// with grid lines, the line (broken where a look had no number), and a dot per look whose
// tooltip gives its time and value. The date axis runs over whole days of `zone` from the
// first look's to the last's, and times are told in it.
std::string SvgChart(const ChartSubject& subject, const std::vector<ChartPoint>& points,
                     const LocalZone& zone);

// The same for several players on one pair of axes, each line in a colour and a dash of its
// own and labelled with its player at its last point; `note` (plain text) stands under the
// title. A series without points is left out.
std::string SvgComparison(const ChartSubject& subject, const std::vector<ChartSeries>& series,
                          const std::string& note, const LocalZone& zone);
