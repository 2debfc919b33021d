/*
 * Names a query's kind, where a saved page outranks the mode, and puts that kind before the
 * query's text.
 */
#include "core/records/query.h"

std::string_view KindName(const Query& query) {
    if (query.savedPage) return "page";
    return query.mode == QueryMode::ByName ? "name" : "uid";
}

std::string Described(const Query& query) {
    return std::string(KindName(query)) + ' ' + query.text;
}
