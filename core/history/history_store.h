#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error/exception.h"
#include "core/history/look.h"
#include "core/history/time_bounds.h"

// Where the looks are kept. Every call throws Exception when the store fails.
class HistoryStore {
public:
    virtual ~HistoryStore() = default;

    // Stores `look` and returns the player's look before it, if any: the latest one stored
    // before this call, read in the same transaction as the write.
    virtual std::optional<Look> Record(const Look& look) = 0;

    // The UIDs of the players that a page ever showed with this name, or that were asked for by
    // it, in any case (NameKey), in UID order.
    virtual std::vector<std::string> UidsNamed(std::string_view name) = 0;

    // Whether any look at this UID is stored.
    virtual bool Knows(std::string_view uid) = 0;

    // Calls `take` with each of the player's looks within `period`, oldest first, as they are
    // read: a long history is never held whole. The look is the store's until the call
    // returns, and `take` may move it away.
    virtual void EachLook(std::string_view uid, const TimeBounds& period,
                          const std::function<void(Look&)>& take) = 0;

    // The same looks, all at once.
    std::vector<Look> Looks(std::string_view uid, const TimeBounds& period) {
        std::vector<Look> looks;
        EachLook(uid, period, [&](Look& look) { looks.push_back(std::move(look)); });
        return looks;
    }
};

// The file is no history database of this program: not SQLite, another program's database, or
// a newer schema than this program knows. It was left as it was.
class ENotHistoryDatabase : public Exception {
public:
    using Exception::Exception;
};
