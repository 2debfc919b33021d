#include "core/cli/queries.h"

#include <algorithm>

#include "core/text/list_text.h"

std::string_view KindName(const Query& query) {
    if (query.savedPage) return "page";
    return query.mode == QueryMode::ByName ? "name" : "uid";
}

std::string Described(const Query& query) {
    return std::string(KindName(query)) + ' ' + query.text;
}

std::vector<Query> ListedQueries(std::string_view bytes, QueryMode mode, const AnsiText& ansi) {
    const std::string text = ListText(bytes, ansi);
    std::vector<Query> queries;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = TrimTyped(std::string_view(text).substr(start, end - start));
        if (!line.empty() && !line.starts_with('#')) queries.push_back({mode, std::string(line)});
        start = end + 1;
    }
    return queries;
}
