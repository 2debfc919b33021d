/*
 * Splits a list's decoded text at each '\n' into trimmed queries of one mode.
 */
#include "core/cli/queries.h"

#include <algorithm>
#include <string>

#include "core/text/list_text.h"

std::vector<Query> ListedQueries(std::string_view bytes, QueryMode mode, const AnsiText& ansi) {
    const std::string text = ListText(bytes, ansi);
    std::vector<Query> queries;
    // The loop runs while start is at most the size, so a last line without '\n' still counts;
    // text ending in '\n' adds one empty line, which is dropped below.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = TrimTyped(std::string_view(text).substr(start, end - start));
        if (!line.empty() && !line.starts_with('#')) queries.push_back({mode, std::string(line)});
        start = end + 1;
    }
    return queries;
}
