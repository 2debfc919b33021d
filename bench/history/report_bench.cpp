// The report's cost from the store: open the history, read each player's looks, write the
// page. 50 players with 365 looks each, and with twice as many to show that it grows with the
// looks and no faster; the two sizes are timed in turn, run after run.
//
//   bench_history_report WORK-FOLDER [--runs N] [--rows ROWS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/history/history_report.h"
#include "made_history.h"
#include "table_row.h"

namespace {

constexpr int kPlayers = 50;

double ReportSeconds(const std::string& path, std::size_t& bytes) {
    const auto start = std::chrono::steady_clock::now();
    SqliteHistoryStore store(files, path, SqliteHistoryStore::Mode::Read);
    std::vector<PlayerHistory> players;
    for (int p = 0; p < kPlayers; ++p) players.push_back({MadeUid(p), store.Looks(MadeUid(p), {})});
    bytes = HistoryReport(players, {}, 0).size();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WORK-FOLDER [--runs N] [--rows ROWS]\n", argv[0]);
        return 2;
    }
    const std::string work = argv[1];
    int runs = 21;
    std::string rows;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--runs") runs = std::atoi(argv[i + 1]);
        if (std::string(argv[i]) == "--rows") rows = argv[i + 1];
    }
    const std::string year = work + "/report-365.sqlite3";
    const std::string twoYears = work + "/report-730.sqlite3";
    MakeHistory(year, {kPlayers, 365});
    MakeHistory(twoYears, {kPlayers, 730});
    std::vector<double> yearSeconds;
    std::vector<double> twoYearSeconds;
    std::size_t yearBytes = 0;
    std::size_t twoYearBytes = 0;
    for (int run = 0; run < runs; ++run) {
        yearSeconds.push_back(ReportSeconds(year, yearBytes));
        twoYearSeconds.push_back(ReportSeconds(twoYears, twoYearBytes));
    }
    const double yearMedian = Median(yearSeconds);
    const double twoYearMedian = Median(twoYearSeconds);
    std::printf(
        "report of %d players: 365 looks each %.1f ms (%zu bytes), 730 looks each %.1f ms "
        "(%zu bytes)\n",
        kPlayers, yearMedian * 1e3, yearBytes, twoYearMedian * 1e3, twoYearBytes);
    WriteRow(rows, "History: report of 50 players x 365 looks, store to page (in process)",
             yearMedian, -1, "s", "atmost 0.5");
    WriteRow(rows, "History: report linearity, 730 vs 365 looks a player", twoYearMedian,
             yearMedian, "s", "ratio 2.2");
    return 0;
}
