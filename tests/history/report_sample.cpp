// Writes a report of a few made-up players to the file named first: a climber over a month,
// a steady player, one whose page once showed no number, and one whose name is markup. The
// browser test renders it, and it is the page of the README's screenshot.
#include <cstdio>
#include <fstream>

#include "core/history/history_report.h"
#include "history/look_fixture.h"

namespace {

using F = ProfileField;

PlayerHistory Player(const std::string& name, const std::string& uid, int looks, int (*rank)(int),
                     int (*level)(int), double (*percentage)(int)) {
    PlayerHistory player{name, {}};
    const UtcSeconds start = CivilUtc(2026, 11, 10, 6, 0);
    for (int i = 0; i < looks; ++i) {
        char percent[16];
        std::snprintf(percent, sizeof percent, "%.1f%%", percentage(i));
        player.looks.push_back(LookAt(start + i * kSecondsPerDay + (i * 37 % 60) * 60, uid,
                                      {{F::Name, name},
                                       {F::Level, std::to_string(level(i))},
                                       {F::Experience, std::to_string(30000 + i * 1250)},
                                       {F::Rank, std::to_string(rank(i))},
                                       {F::Country, "RU"},
                                       {F::Wins, std::to_string(96 + i * 3)},
                                       {F::Losses, std::to_string(131 + i * 2)},
                                       {F::WinPercentage, percent}}));
    }
    return player;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s REPORT.html\n", argv[0]);
        return 2;
    }
    std::vector<PlayerHistory> players = {
        Player(
            "Вася Пупкин", "20517", 30, [](int i) { return 187 - i * 5 + (i % 4) * 3; },
            [](int i) { return 14 + i / 6; }, [](int i) { return 42.3 + i * 0.4; }),
        Player(
            "Glimmerfang", "10234", 30, [](int i) { return 12 + (i % 5 == 0 ? 1 : 0); },
            [](int) { return 27; }, [](int i) { return 61.3 - (i % 3) * 0.1; }),
        Player(
            "<script>alert(1)</script>", "66666", 8, [](int i) { return 900 - i * 40; },
            [](int i) { return 3 + i; }, [](int i) { return 20.0 + i; }),
    };
    // A page that showed no position once: a gap in that chart, not a point at zero.
    players[0].looks[12][F::Rank] = "";
    players.push_back({"Лис, Рыжий", {}});
    std::ofstream(argv[1], std::ios::binary)
        << HistoryReport(players, {}, CivilUtc(2026, 12, 10, 14, 5));
    return 0;
}
