#pragma once

#include "core/files/files.h"
#include "core/history/database_path.h"
#include "core/history/history_access.h"

// The history in SQLite files, found where the environment says, on the system's clock. Each
// front end makes one with its system's files, whose paths' style the default place is written
// in, and the lookup of its environment that gives UTF-8.
class SqliteHistoryAccess : public HistoryAccess {
public:
    SqliteHistoryAccess(Files& files, EnvironmentLookup environment);

    std::unique_ptr<HistoryStore> Open(const std::string& path, Use use) override;
    std::string DefaultPath() override;
    UtcSeconds Now() override;

private:
    Files& files_;
    EnvironmentLookup environment_;
};

// std::getenv, which gives UTF-8 where the locale's encoding is UTF-8 (Linux).
std::optional<std::string> StandardEnvironment(const char* name);
