#pragma once

#include <string>
#include <vector>

#include "core/history/look.h"
#include "core/history/time_bounds.h"

// The looks of one player that was asked for, oldest first; none when none were stored in the
// period.
struct PlayerHistory {
    std::string asked;  // how the player was asked for, for a player with no looks
    std::vector<Look> looks;
};

// One self-contained HTML page: a table of each player's latest standing with the change over
// the period, in the order given, and for each player inline SVG charts of position (up is
// better), level and win percentage over time. No script, font or request to any server;
// everything a page supplied is escaped. `madeAt` is said on the page.
std::string HistoryReport(const std::vector<PlayerHistory>& players, const TimeBounds& period,
                          UtcSeconds madeAt);
