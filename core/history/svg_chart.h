#pragma once

#include <string>
#include <vector>

#include "core/history/utc_time.h"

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
    std::string player;          // the player's UID, carried as data-player
    bool lowerIsBetter = false;  // the axis then runs upwards from its highest value
    int decimals = 0;            // of the values, for their labels
};

// An inline SVG line chart of `points` (oldest first) over time: labelled value and date axes
// with grid lines, the line (broken where a look had no number), and a dot per look whose
// tooltip gives its time and value. The date axis runs over whole UTC days from the first
// look's to the last's.
std::string SvgChart(const ChartSubject& subject, const std::vector<ChartPoint>& points);
