#pragma once

#include <memory>
#include <string>

#include "core/history/history_store.h"
#include "core/history/utc_time.h"

// What the command line needs of the system for the history: the store, where it lives by
// default, and the time a look is taken.
class HistoryAccess {
public:
    enum class Use {
        Record,  // the file and its folder are made when missing
        Read,    // never written
    };

    virtual ~HistoryAccess() = default;

    // The history at `path` (UTF-8). Throws ENotHistoryDatabase for a file that is some other
    // program's, and Exception when it cannot be opened.
    virtual std::unique_ptr<HistoryStore> Open(const std::string& path, Use use) = 0;

    // The file in the user's data folder. Throws Exception when the environment names none.
    virtual std::string DefaultPath() = 0;

    // Now, UTC, to the second.
    virtual UtcSeconds Now() = 0;
};
