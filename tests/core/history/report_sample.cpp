// Writes a report of a made-up clan to the file named first: climbers and fallers over a
// month, two that moved alike, a steady player, one whose page once showed no position, one
// whose name is markup, a newcomer with one look, an account that closed (its last page came
// with 410) and one never looked at; fourteen in all, so that the comparison shows the ten that
// moved most. The browser test renders it, and it is the page of the README's screenshot.
//
//   history_report_sample REPORT.html [OFFSET-SECONDS]
//
// The times are told at OFFSET-SECONDS east of UTC (0 when not given).
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "core/history/history_report.h"
#include "support/look_fixture.h"

namespace {

using F = ProfileField;

struct Made {
    const char* name;
    const char* uid;
    int looks;
    int firstRank;
    int lastRank;  // reached at the last look, with a small wobble on the way
    int level;
    double percentage;
};

// The table's order the report should give: by places climbed, then the rest as listed here.
constexpr Made kClan[] = {
    {"Glimmerfang", "10234", 30, 12, 12, 27, 61.3},
    {"Вася Пупкин", "20517", 30, 187, 52, 14, 42.3},
    {"Snowdrift", "31337", 30, 40, 95, 22, 51.0},
    {"<script>alert(1)</script>", "66666", 8, 900, 620, 3, 20.0},
    {"Лис, Рыжий", "70001", 0, 0, 0, 0, 0},
    {"Iron Wolf", "41000", 30, 300, 260, 18, 47.5},
    {"Мария-Луиза фон Штернберг-Крайцендорф", "41001", 30, 150, 110, 19, 49.0},
    {"Kestrel", "41002", 30, 77, 71, 21, 55.2},
    {"Old Bear", "41003", 20, 64, 60, 24, 58.8},
    {"Tundra", "41004", 30, 500, 520, 11, 38.9},
    {"Newcomer", "41005", 1, 999, 999, 2, 10.0},
    {"Quiet Oak", "41006", 30, 33, 31, 25, 57.0},
    {"Ember", "41007", 30, 210, 240, 16, 44.4},
    {"Hollow Reed", "41008", 30, 820, 805, 7, 30.1},
};

PlayerHistory Player(const Made& made) {
    PlayerHistory player{made.name, {}};
    const UtcSeconds start = CivilUtc(2026, 11, 10, 6, 0);
    for (int i = 0; i < made.looks; ++i) {
        const int steps = made.looks > 1 ? made.looks - 1 : 1;
        // The wobble is zero at both ends, so that the change is the one the table says.
        const int wobble = (i == 0 || i == made.looks - 1) ? 0 : (i % 4) * 2 - 3;
        const int rank = made.firstRank + (made.lastRank - made.firstRank) * i / steps + wobble;
        char percent[16];
        std::snprintf(percent, sizeof percent, "%.1f%%", made.percentage + i * 0.1);
        player.looks.push_back(LookAt(start + i * kSecondsPerDay + (i * 37 % 60) * 60, made.uid,
                                      {{F::Name, made.name},
                                       {F::Level, std::to_string(made.level + i / 10)},
                                       {F::Experience, std::to_string(30000 + i * 1250)},
                                       {F::Rank, std::to_string(rank)},
                                       {F::Country, "RU"},
                                       {F::Wins, std::to_string(96 + i * 3)},
                                       {F::Losses, std::to_string(131 + i * 2)},
                                       {F::WinPercentage, percent}}));
    }
    return player;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s REPORT.html [OFFSET-SECONDS]\n", argv[0]);
        return 2;
    }
    std::vector<PlayerHistory> players;
    for (const Made& made : kClan) players.push_back(Player(made));
    // A page that showed no position once: a gap in that chart, not a point at zero.
    players[1].looks[12][F::Rank] = "";
    // The account closed: its last page came with 410.
    players[8].looks.back().status = 410;
    const FixedZone zone(argc == 3 ? std::atoi(argv[2]) : 0);
    std::ofstream(argv[1], std::ios::binary) << HistoryReport(
        players, {}, CivilUtc(2026, 12, 10, 14, 5), {"Clan <Северный ветер> & friends", &zone});
    return 0;
}
