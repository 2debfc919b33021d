// Makes the benchmarks' history database with the program's own store, and tells how many
// bytes a look takes in the file once its log is checkpointed into it (the store's last
// connection does that as it closes).
//
//   bench_make_history_db FILE PLAYERS LOOKS [--rows ROWS]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "made_history.h"
#include "table_row.h"

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 6 && std::string(argv[4]) == "--rows")) {
        std::fprintf(stderr, "usage: %s FILE PLAYERS LOOKS [--rows ROWS]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const MadeHistory history{std::atoi(argv[2]), std::atoi(argv[3])};
    const std::uint64_t text = MakeHistory(path, history);
    const double looks = static_cast<double>(history.players) * history.looksEach;
    const double perLook = static_cast<double>(std::filesystem::file_size(path)) / looks;
    std::printf("%s: %d players x %d looks, %.1f bytes a look in the file, %.1f of text\n",
                path.c_str(), history.players, history.looksEach, perLook,
                static_cast<double>(text) / looks);
    if (argc == 6) {
        WriteRow(argv[5],
                 "History: bytes a stored look takes after a checkpoint (vs its text), " +
                     std::to_string(history.players) + " players x " +
                     std::to_string(history.looksEach) + " looks",
                 perLook, static_cast<double>(text) / looks, "B", "atmost 120");
    }
    return 0;
}
