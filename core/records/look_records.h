#pragma once

#include <string>

#include "core/history/look.h"

// A stored look as --history prints it: when it was taken (UTC, to the second), the query that
// took it, and the page's values as they were shown.

// The time on a line of its own, then the block a query's record has.
std::string LookAsText(const Look& look);

// One JSON object on one line: at, query, the nine fields, server_error and status.
std::string LookAsJson(const Look& look);

// RFC 4180 rows, CR LF ended, with the JSON keys as the header; the query as its kind and text.
std::string LookCsvHeader();
std::string LookAsCsv(const Look& look);
