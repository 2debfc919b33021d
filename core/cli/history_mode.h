#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/cli/batch.h"
#include "core/history/time_bounds.h"

// --history and --report: what the history holds of the players asked for, read from the
// database alone, never the network.
struct HistoryAsk {
    std::vector<Query> queries;  // by name or UID
    TimeBounds period;
    std::optional<std::string> database;  // --db
    std::optional<std::string> report;    // --report's file, "-" for standard output
    Format format = Format::Text;
    bool quiet = false;
    std::string title = {};  // --title
};

// Prints the looks of each player asked for, oldest first, or writes the report; the exit
// status. A name matches every player that was ever shown with it, after the window's trim.
int RunHistory(const HistoryAsk& ask, CliSystem& system);
