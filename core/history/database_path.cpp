/*
 * Picks the history file's default path from environment variables, with the folder chosen by the
 * path style. A variable counts only when it is set and not empty.
 */
#include "core/history/database_path.h"

#include "core/error/exception.h"

namespace {

bool Usable(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace

std::string DefaultDatabasePath(const EnvironmentLookup& environment, PathStyle style) {
    if (style == PathStyle::Windows) {
        const auto local = environment("LOCALAPPDATA");
        if (!Usable(local)) throw Exception("LOCALAPPDATA is not set: give the database with --db");
        return *local + "\\Skorvik\\history.sqlite3";
    }
    const auto data = environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME such as "data" falls through to HOME, which gives
    // /h/.local/share/skorvik/history.sqlite3 for HOME=/h.
    if (Usable(data) && data->front() == '/') return *data + "/skorvik/history.sqlite3";
    const auto home = environment("HOME");
    if (!Usable(home))
        throw Exception("neither XDG_DATA_HOME nor HOME is set: give the database with --db");
    return *home + "/.local/share/skorvik/history.sqlite3";
}
