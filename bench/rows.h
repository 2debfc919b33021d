#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "table_row.h"

// Console reporter that also keeps every repetition's time per iteration, so that a
// benchmark's main() can write table rows from medians once the runs are done.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    MedianCollector();
    void ReportRuns(const std::vector<Run>& runs) override;

    // Median seconds per iteration of the named benchmark (its name as the console shows it);
    // negative when it did not run or was skipped.
    double MedianSeconds(const std::string& name) const;

private:
    std::map<std::string, std::vector<double>> seconds_;
};

// Runs the benchmarks that the command line selects with `collector` as the display reporter.
// Takes and removes "--rows FILE" from the command line first and returns FILE (empty when
// not given).
std::string RunBenchmarks(int& argc, char** argv, MedianCollector& collector);
