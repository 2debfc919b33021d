#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/cli/list_text.h"

// What one query asks for: a player by name or UID from the ladder site, or a saved page.
enum class QueryKind { Name, Uid, Page };

struct Query {
    QueryKind kind = QueryKind::Name;
    std::string text;  // UTF-8
};

// "name", "uid" or "page": the query's key in the records.
std::string_view KindName(QueryKind kind);

// "uid 40961": the query as the lines on standard error name it.
std::string Described(const Query& query);

// One query a line of a list file, its text as ListText reads it (CR LF or LF ended), each
// line trimmed as the window trims typed text, blank lines and lines starting with '#'
// left out. Throws Exception, as ListText does, for a list it cannot read as text.
std::vector<Query> ListedQueries(std::string_view bytes, QueryKind kind, const AnsiText& ansi = {});
