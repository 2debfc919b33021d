/*
 * Renders one look from the history as a text block, a JSON line or a CSV row. LookCells gives the
 * profile fields in kProfileFields order, then server_error and status, null where absent. The
 * JSON and CSV forms lead with the time and the query. LookCsvHeader takes its names from the
 * cells of an empty Look, so the header and the rows keep the same columns.
 */
#include "core/cli/look_records.h"

#include <vector>

#include "core/cli/cells.h"
#include "core/cli/json_text.h"

namespace {

std::string_view ModeName(QueryMode mode) { return mode == QueryMode::ByName ? "name" : "uid"; }

// The values after the query, in output order.
std::vector<Cell> LookCells(const Look& look) {
    std::vector<Cell> cells;
    for (const ProfileFieldInfo& info : kProfileFields)
        cells.push_back({info.key, look[info.field]});
    cells.push_back({"server_error", look.serverError ? Value(*look.serverError) : Value()});
    cells.push_back({"status", look.status ? Value(*look.status) : Value()});
    return cells;
}

}  // namespace

std::string LookAsText(const Look& look) {
    // The text form carries no status line; a server error, when there is one, comes before the
    // fields.
    std::string text = IsoText(look.at) + '\n';
    if (look.serverError) text += *look.serverError + '\n';
    for (const ProfileFieldInfo& info : kProfileFields)
        text += info.caption + look[info.field] + '\n';
    return text;
}

std::string LookAsJson(const Look& look) {
    return "{\"at\":" + JsonString(IsoText(look.at)) + ",\"query\":{" +
           JsonString(ModeName(look.mode)) + ':' + JsonString(look.query) + '}' +
           JsonMembers(LookCells(look)) + "}\n";
}

std::string LookCsvHeader() {
    std::vector<std::string> names = {"at", "query_kind", "query"};
    for (const Cell& cell : LookCells(Look{})) names.emplace_back(cell.key);
    return CsvRow(names);
}

std::string LookAsCsv(const Look& look) {
    std::vector<std::string> cells = {IsoText(look.at), CsvCell(std::string(ModeName(look.mode))),
                                      CsvCell(look.query)};
    for (const Cell& cell : LookCells(look)) cells.push_back(CsvCell(cell.value));
    return CsvRow(cells);
}
