/*
 * Checks that DefaultDatabasePath builds the history database's location from an injected
 * environment lookup and a path style, or throws Exception when no usable folder is given. Each
 * case answers lookups from its own map, so the real environment never affects the result.
 */
#include "core/history/database_path.h"

#include <gtest/gtest.h>

#include <map>

#include "core/error/exception.h"

namespace {

struct PathCase {
    const char* name;
    // The only variables that exist for this case; every other name reads as unset.
    std::map<std::string, std::string> environment;
    PathStyle style;
    const char* path;  // nullptr: refused
};

TEST(DefaultDatabasePath, FollowsTheUsersDataFolder) {
    const PathCase cases[] = {
        {"XDG_DATA_HOME first",
         {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}},
         PathStyle::Posix,
         "/data/skorvik/history.sqlite3"},
        {"else HOME",
         {{"HOME", "/home/u"}},
         PathStyle::Posix,
         "/home/u/.local/share/skorvik/history.sqlite3"},
        {"an empty XDG_DATA_HOME is unset",
         {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
         PathStyle::Posix,
         "/h/.local/share/skorvik/history.sqlite3"},
        {"a relative XDG_DATA_HOME is ignored",
         {{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}},
         PathStyle::Posix,
         "/h/.local/share/skorvik/history.sqlite3"},
        {"nothing to go by", {}, PathStyle::Posix, nullptr},
        {"Windows",
         {{"LOCALAPPDATA", "C:\\Users\\Вася\\AppData\\Local"}, {"HOME", "/h"}},
         PathStyle::Windows,
         "C:\\Users\\Вася\\AppData\\Local\\Skorvik\\history.sqlite3"},
        {"Windows without LOCALAPPDATA", {{"HOME", "/h"}}, PathStyle::Windows, nullptr},
    };
    for (const PathCase& c : cases) {
        // Absent names give nullopt, but a name mapped to "" is returned as a present empty value.
        const EnvironmentLookup lookup = [&](const char* name) -> std::optional<std::string> {
            const auto found = c.environment.find(name);
            if (found == c.environment.end()) return std::nullopt;
            return found->second;
        };
        if (c.path) {
            // Streaming c.name labels each failure with its case, since all cases share one test.
            EXPECT_EQ(DefaultDatabasePath(lookup, c.style), c.path) << c.name;
        } else {
            EXPECT_THROW(DefaultDatabasePath(lookup, c.style), Exception) << c.name;
        }
    }
}

}  // namespace
