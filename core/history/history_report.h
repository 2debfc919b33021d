#pragma once

#include <string>
#include <vector>

#include "core/history/local_zone.h"
#include "core/history/look.h"
#include "core/history/time_bounds.h"

// The looks of one player that was asked for, oldest first; none when none were stored in the
// period.
struct PlayerHistory {
    std::string asked;  // how the player was asked for, for a player with no looks
    std::vector<Look> looks;
};

// What the user chose about the page.
struct ReportSettings {
    std::string title;                // plain text; the page's own title when empty
    const LocalZone* zone = nullptr;  // the zone times are told in; UTC when none
};

// One self-contained HTML page that tells who climbed and who fell over the period. A table of
// each player's latest standing, sorted by the places climbed between the first and the last
// look of the period (the most first; ties by the latest position), then, in the order given,
// the players it cannot say that of: one look, none, no position, or a last page that came with
// an error status, which the row tells instead of a standing. One chart compares the players'
// positions (the ten that moved most, of a larger roster); each player's own charts show
// position (up is better), level and win percentage over time. No script, font or request to
// any server; everything a page supplied is escaped. `madeAt` is said on the page.
std::string HistoryReport(const std::vector<PlayerHistory>& players, const TimeBounds& period,
                          UtcSeconds madeAt, const ReportSettings& settings = {});
