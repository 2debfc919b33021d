/*
 * Shared helpers for taking medians and appending tab-separated table rows.
 */
#include "table_row.h"

#include <algorithm>

double Median(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }),
                 values.end());
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    // An even count averages the middle two: {4, 1, -1, 3, 2} drops -1, sorts to {1, 2, 3, 4} and
    // gives 2.5.
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void WriteRow(std::FILE* out, const std::string& figure, double skorvik, double floor,
              const std::string& unit, const std::string& goal) {
    std::fprintf(out, "%s\t%.6g\t%.6g\t%s\t%s\n", figure.c_str(), skorvik, floor, unit.c_str(),
                 goal.c_str());
    std::fflush(out);
}

void WriteRow(const std::string& file, const std::string& figure, double skorvik, double floor,
              const std::string& unit, const std::string& goal) {
    if (file.empty()) return;
    // Opens in append mode so each benchmark adds its rows after the earlier ones; a failed open
    // writes nothing and reports nothing.
    std::FILE* out = std::fopen(file.c_str(), "a");
    if (!out) return;
    WriteRow(out, figure, skorvik, floor, unit, goal);
    std::fclose(out);
}
