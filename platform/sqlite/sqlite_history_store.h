#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/files/files.h"
#include "core/history/history_store.h"
#include "platform/sqlite/history_schema.h"

class SqliteConnection;

// The history in one SQLite file, in WAL mode with synchronous=NORMAL: a look is committed in
// a short transaction of its own, and a committed look survives the process being killed.
// A file that is not empty is first opened read-only and must say it is this program's
// history of a schema it knows, before anything is written to it (turning on WAL rewrites a
// file's header): else ENotHistoryDatabase, and the file stays as it was. A missing or empty
// (0-byte) file is a new database, and so is an SQLite file with no id that holds nothing (one
// another run is making at the same time); an older schema is moved forward.
class SqliteHistoryStore : public HistoryStore {
public:
    enum class Mode {
        Record,  // made when missing
        Read,    // only read; a missing file reads as a history with no looks
    };

    // `files` tells whether the file is there and makes its folder.
    SqliteHistoryStore(Files& files, const std::string& path, Mode mode,
                       std::span<const SchemaStep> schema = HistorySchema());
    ~SqliteHistoryStore() override;

    std::optional<Look> Record(const Look& look) override;
    std::vector<std::string> UidsNamed(std::string_view name) override;
    bool Knows(std::string_view uid) override;
    void EachLook(std::string_view uid, const TimeBounds& period,
                  const std::function<void(Look&)>& take) override;

    // Runs `work` between BEGIN and COMMIT, so that many Record() calls share one
    // transaction; for making large databases.
    void InOneTransaction(const std::function<void()>& work);

private:
    struct Statements;

    std::unique_ptr<SqliteConnection> connection_;
    std::unique_ptr<Statements> statements_;
    bool inOneTransaction_ = false;
};
