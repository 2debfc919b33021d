#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/cli/records.h"
#include "core/cli/system.h"

// --record: each fetched record whose page held a player becomes a look in the history, and
// carries what changed since that player's look before.
class Recorder {
public:
    // Opens for recording the history that --db names (`given`), else the default one.
    // ENotHistoryDatabase goes on to the caller; any other failure is told on standard error,
    // and the recorder then stores nothing.
    Recorder(HistoryAccess& access, const std::optional<std::string>& given, Console& console);
    ~Recorder();

    // Stores `record` when it holds a player and was fetched, and fills its change fields
    // (all null when it was not stored). The change line for the text block, or empty.
    std::string Store(QueryRecord& record);

    // The history could not be opened or written.
    bool Failed() const { return failed_; }

    // The change fields' keys, each null: the CSV header's, and a record's that was not stored.
    static DataFields NullChange();

private:
    void Fail(const std::string& message);

    HistoryAccess& access_;
    Console& console_;
    std::unique_ptr<HistoryStore> store_;
    bool failed_ = false;
};

// The history file that --db names, else the default one. Throws Exception when there is
// none.
std::string DatabasePath(const std::optional<std::string>& given, HistoryAccess& access);
