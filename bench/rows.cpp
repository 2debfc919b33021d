/*
 * Collects each benchmark repetition's real time per iteration while still showing the runs on the
 * console, and runs the command line's benchmarks with that collector so that main can read the
 * medians afterwards.
 */
#include "rows.h"

#include <unistd.h>

#include <cstring>

// Colours only on a terminal: bench/run keeps the output in a log.
MedianCollector::MedianCollector()
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

void MedianCollector::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Aggregate rows, errored runs and runs without iterations are skipped; 0.5 s over 1000
        // iterations is kept as 0.0005 s.
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
            continue;
        seconds_[run.run_name.str()].push_back(run.real_accumulated_time /
                                               static_cast<double>(run.iterations));
    }
    ConsoleReporter::ReportRuns(runs);
}

double MedianCollector::MedianSeconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? -1 : Median(found->second);
}

std::string RunBenchmarks(int& argc, char** argv, MedianCollector& collector) {
    std::string rows;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        // --rows and its value are taken out before benchmark::Initialize sees the command line.
        if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
            rows = argv[++i];
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    return rows;
}
