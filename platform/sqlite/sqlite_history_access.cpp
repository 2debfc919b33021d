/*
 * Opens SQLite history stores, mapping Use::Record to the store's record mode and every other use
 * to read mode; the default path comes from the environment in the files' path style, and the time
 * from the system clock.
 */
#include "platform/sqlite/sqlite_history_access.h"

#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/sqlite/sqlite_history_store.h"

SqliteHistoryAccess::SqliteHistoryAccess(Files& files, EnvironmentLookup environment)
    : files_(files), environment_(std::move(environment)) {}

std::unique_ptr<HistoryStore> SqliteHistoryAccess::Open(const std::string& path, Use use) {
    return std::make_unique<SqliteHistoryStore>(
        files_, path,
        use == Use::Record ? SqliteHistoryStore::Mode::Record : SqliteHistoryStore::Mode::Read);
}

std::string SqliteHistoryAccess::DefaultPath() {
    return DefaultDatabasePath(environment_, files_.Style());
}

UtcSeconds SqliteHistoryAccess::Now() {
    // Whole seconds since the system clock's epoch; duration_cast drops any fraction rather than
    // rounding.
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<std::string> StandardEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable gives nullopt, while one set to nothing gives an empty string.
    if (!value) return std::nullopt;
    return std::string(value);
}
