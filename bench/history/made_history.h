#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/history/look.h"
#include "platform/posix/posix_files.h"
#include "platform/sqlite/sqlite_history_store.h"

// A made-up clan's history, the same on every run: names of 6 to 16 letters, every other one
// Cyrillic, one look in a hundred with the site's crash line, one look a day for each player,
// days taken in turn as a daily run would record them.
struct MadeHistory {
    int players = 0;
    int looksEach = 0;
};

// The files the store is given, as the program gives it its own.
inline PosixFiles files;

// The UID of player `index` (from 0).
std::string MadeUid(int index);

// Records the history into the store at `path` (made new), in large transactions; returns the
// bytes of text the looks hold, the floor of what any store of them takes.
std::uint64_t MakeHistory(const std::string& path, const MadeHistory& history);
