#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The pieces every benchmark shares, on Linux and in the Windows build alike (standard C++).

// The median of the measured values; a negative value marks a run that failed and is left
// out. -1 when nothing was measured.
double Median(std::vector<double> values);

// One line of the bench/run table: figure, Skorvik's value, the floor's or peer's value, the
// unit, and the goal: "ratio LIMIT" (Skorvik / floor at most LIMIT), "below LIMIT" or
// "atmost LIMIT" (Skorvik's value under or at most LIMIT, the floor only shown) or "none".
void WriteRow(std::FILE* out, const std::string& figure, double skorvik, double floor,
              const std::string& unit, const std::string& goal);
// The same, appended to `file`; nothing when `file` is empty.
void WriteRow(const std::string& file, const std::string& figure, double skorvik, double floor,
              const std::string& unit, const std::string& goal);
