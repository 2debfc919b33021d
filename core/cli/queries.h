#pragma once

#include <string_view>
#include <vector>

#include "core/records/query.h"
#include "core/text/list_text.h"

// One query a line of a list file, its text as ListText reads it (CR LF or LF ended), each
// line trimmed as the window trims typed text, blank lines and lines starting with '#'
// left out. Throws Exception, as ListText does, for a list it cannot read as text.
std::vector<Query> ListedQueries(std::string_view bytes, QueryMode mode, const AnsiText& ansi = {});
