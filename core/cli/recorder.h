#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/cli/system.h"
#include "core/records/records.h"

// --record: each fetched record whose page held a player becomes a look in the history, and
// carries what changed since that player's look before.
class Recorder {
public:
    // Opens for recording the history that --db names (`given`), else the default one.
    // ENotHistoryDatabase goes on to the caller; any other failure is told on standard error,
    // and the recorder then stores nothing.
    Recorder(HistoryAccess& access, Files& files, const std::optional<std::string>& given,
             Console& console);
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

// The history that --db names (`given`), else the default one, opened for `use`. Throws
// ENotHistoryDatabase, before anything is made, for a path that holds no history to be used
// so: a folder, or a file given that is missing when it is to be read, or whose folder is
// missing when it is to be recorded into; Exception when the store cannot be opened. `files`
// tells what is at the path.
std::unique_ptr<HistoryStore> OpenHistory(HistoryAccess& access, Files& files,
                                          const std::optional<std::string>& given,
                                          HistoryAccess::Use use);
