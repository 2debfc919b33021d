#pragma once

#include <optional>
#include <string>

#include "core/history/data_value.h"
#include "core/query/profile_parser.h"
#include "core/records/query.h"

// What one query brought.
struct QueryRecord {
    Query query;
    std::optional<int> status;         // the final HTTP status; none for a saved page
    std::optional<ProfileCuts> cuts;   // none when the query failed
    std::optional<std::string> error;  // why it failed, as the window's error box says it
    DataFields change;                 // with --record: what changed since the last look

    // A page whose UID cut is empty holds no player: none of that name, or a changed layout.
    bool HoldsProfile() const { return cuts && !(*cuts)[ProfileField::Uid].empty(); }
};

// How a page without a player is told on standard error, and why a page holds none.
inline constexpr char kNoPlayer[] = "the page holds no player";
inline constexpr char kNoPlayerWhy[] = "no such player, or the site's layout changed";

// The window's captions and values, one field a line, the site's crash line first if any; the
// message alone for a failed query, and for a page without a player a line that says so instead
// of nine empty captions. `forTerminal` shows the control characters of every text in it as
// \xNN (VisibleControls), for a person's terminal; a file or a pipe takes them as they are.
std::string RecordAsText(const QueryRecord& record, bool forTerminal = false);

// One JSON object on one line: the query, the nine fields decoded from Windows-1251,
// server_error, status, profile, error and the change fields.
std::string RecordAsJson(const QueryRecord& record);

// RFC 4180 rows, CR LF ended: the header names the JSON keys, the query as its kind and text,
// and then the keys of `change` for a batch whose records carry them.
std::string CsvHeader(const DataFields& change = {});
std::string RecordAsCsv(const QueryRecord& record);
