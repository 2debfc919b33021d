/*
 * Writes a synthetic look history: a fixed-seed generator makes the players, then each day one
 * look per player is recorded, in batches of transactions. Returns the text bytes recorded.
 */
#include "made_history.h"

#include <cstdio>
#include <random>

namespace {

constexpr UtcSeconds kFirstDay = 1'767'225'600;  // 2026-01-01 00:00 UTC
// A batch closes only between days, so it can run past this: with 3 players it holds 6,667 days,
// 20,001 looks.
constexpr int kLooksPerTransaction = 20'000;

std::string Name(std::mt19937& random, bool cyrillic) {
    static const char* const kCyrillic[] = {"а", "б", "в", "г", "д", "е", "ж", "з", "и", "к", "л",
                                            "м", "н", "о", "п", "р", "с", "т", "у", "ф", "я"};
    // Names run 6 to 16 letters, both ends included.
    const int letters = std::uniform_int_distribution<int>(6, 16)(random);
    std::string name;
    for (int i = 0; i < letters; ++i) {
        if (cyrillic) {
            name += kCyrillic[random() % std::size(kCyrillic)];
        } else {
            name += static_cast<char>('a' + random() % 26);
        }
    }
    return name;
}

struct Player {
    std::string uid;
    std::string name;
    int rank;
};

Look LookOf(const Player& player, int day, std::mt19937& random) {
    Look look;
    // Looks fall on consecutive days, each at a random second within the day's first ten minutes.
    look.at = kFirstDay + day * kSecondsPerDay + static_cast<UtcSeconds>(random() % 600);
    look.mode = QueryMode::ByName;
    look.query = player.name;
    look.status = 200;
    // Wins grow by 3 a day and losses by 2, each plus 0 to 2; day 0 with 100 and 80 gives "55.6%".
    const int wins = 100 + day * 3 + static_cast<int>(random() % 3);
    const int losses = 80 + day * 2 + static_cast<int>(random() % 3);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%.1f%%", 100.0 * wins / (wins + losses));
    look[ProfileField::Uid] = player.uid;
    look[ProfileField::Name] = player.name;
    look[ProfileField::Level] = std::to_string(5 + day / 20);
    look[ProfileField::Experience] = std::to_string(10'000 + day * 1'500);
    look[ProfileField::Rank] = std::to_string(player.rank + static_cast<int>(random() % 50));
    look[ProfileField::Country] = "RU";
    look[ProfileField::Wins] = std::to_string(wins);
    look[ProfileField::Losses] = std::to_string(losses);
    look[ProfileField::WinPercentage] = percent;
    // About one look in a hundred carries a server error text.
    if (random() % 100 == 0)
        look.serverError = "PHP has encountered an Access Violation at 0x0040B2C1";
    return look;
}

// Counts only text: the query, any server error and every field, not time, mode or status.
std::uint64_t TextBytes(const Look& look) {
    std::uint64_t bytes = look.query.size() + (look.serverError ? look.serverError->size() : 0);
    for (const std::string& field : look.fields) bytes += field.size();
    return bytes;
}

}  // namespace

std::string MadeUid(int index) { return std::to_string(100'000 + index); }

std::uint64_t MakeHistory(const std::string& path, const MadeHistory& history) {
    // Any earlier file is removed so the history starts empty; the result is ignored, so a missing
    // file does not matter.
    std::remove(path.c_str());
    // Seed 1 and one generator drawn in a fixed order, so equal settings give the same history
    // each time.
    std::mt19937 random(1);
    std::vector<Player> players;
    for (int p = 0; p < history.players; ++p)
        players.push_back({MadeUid(p), Name(random, p % 2 == 1), 1 + p * 5});
    SqliteHistoryStore store(files, path, SqliteHistoryStore::Mode::Record);
    std::uint64_t bytes = 0;
    int day = 0;
    // looksEach counts days, so the store ends with players times looksEach looks.
    while (day < history.looksEach) {
        store.InOneTransaction([&] {
            for (int n = 0; n < kLooksPerTransaction && day < history.looksEach; ++day) {
                for (const Player& player : players) {
                    const Look look = LookOf(player, day, random);
                    bytes += TextBytes(look);
                    store.Record(look);
                    ++n;
                }
            }
        });
    }
    return bytes;
}
