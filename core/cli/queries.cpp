#include "core/cli/queries.h"

#include <algorithm>

#include "core/cli/list_text.h"
#include "core/query/ladder_address.h"

std::string_view KindName(QueryKind kind) {
    switch (kind) {
        case QueryKind::Name:
            return "name";
        case QueryKind::Uid:
            return "uid";
        case QueryKind::Page:
            break;
    }
    return "page";
}

std::string Described(const Query& query) {
    return std::string(KindName(query.kind)) + ' ' + query.text;
}

std::vector<Query> ListedQueries(std::string_view bytes, QueryKind kind, const AnsiText& ansi) {
    const std::string text = ListText(bytes, ansi);
    std::vector<Query> queries;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = TrimTyped(std::string_view(text).substr(start, end - start));
        if (!line.empty() && !line.starts_with('#')) queries.push_back({kind, std::string(line)});
        start = end + 1;
    }
    return queries;
}
