#pragma once

#include <string>
#include <string_view>

#include "core/query/ladder_address.h"

// What one query asks for: a player by name or UID from the ladder site, or a saved page
// (--page), which only the command line reads.
struct Query {
    QueryMode mode = QueryMode::ByName;  // of a ladder query
    std::string text;                    // UTF-8; a saved page's file
    bool savedPage = false;
};

// "name", "uid" or "page": the query's key in the records.
std::string_view KindName(const Query& query);

// "uid 40961": the query as the lines on standard error name it.
std::string Described(const Query& query);
