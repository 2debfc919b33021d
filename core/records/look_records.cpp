/*
 * Writes a stored look as text, as a JSON line or as a CSV row. EachLookCell fixes the order of
 * the values after the query, and both LookCells (for JSON) and LookAsCsv walk it. LookCsvHeader
 * takes its keys from that same walk, so the header lines up with every row.
 */
#include "core/records/look_records.h"

#include <optional>
#include <vector>

#include "core/records/cells.h"
#include "core/records/json_text.h"

namespace {

std::string_view ModeName(QueryMode mode) { return mode == QueryMode::ByName ? "name" : "uid"; }

// Calls `take(key, value)` for each value after the query, in output order: a text, or null
// for a server error that is not there, and the status as a number.
template <class Take>
void EachLookCell(const Look& look, Take take) {
    // The profile field texts are always present, so they never come out as null.
    for (const ProfileFieldInfo& info : kProfileFields)
        take(info.key, std::optional<std::string_view>(look[info.field]));
    take("server_error",
         look.serverError ? std::optional<std::string_view>(*look.serverError) : std::nullopt);
    take("status", look.status);
}

DataValue ValueOf(std::optional<std::string_view> text) {
    return text ? DataValue::Text(std::string(*text)) : DataValue::Null();
}

DataValue ValueOf(std::optional<int> number) {
    return number ? DataValue::Number(std::to_string(*number)) : DataValue::Null();
}

std::vector<Cell> LookCells(const Look& look) {
    std::vector<Cell> cells;
    // The generic lambda gets either an optional text or the status, and overload resolution picks
    // the ValueOf that fits it.
    EachLookCell(look, [&](std::string_view key, const auto& value) {
        cells.push_back({key, ValueOf(value)});
    });
    return cells;
}

void AppendCsv(std::string& row, std::optional<std::string_view> text) {
    // A missing value leaves the cell empty, with only its commas left.
    if (text) AppendCsvText(row, *text);
}

void AppendCsv(std::string& row, std::optional<int> number) {
    if (number) row += std::to_string(*number);
}

}  // namespace

std::string LookAsText(const Look& look) {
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
    // Only the keys are used, so an empty look serves.
    EachLookCell(Look{}, [&](std::string_view key, const auto&) { names.emplace_back(key); });
    return CsvRow(names);
}

// Made in one string, cell after cell: a history prints many.
std::string LookAsCsv(const Look& look) {
    std::string row = IsoText(look.at);
    row += ',';
    AppendCsvText(row, ModeName(look.mode));
    row += ',';
    AppendCsvText(row, look.query);
    EachLookCell(look, [&](std::string_view, const auto& value) {
        row += ',';
        AppendCsv(row, value);
    });
    // Example: with no server error and a status of 200, the row ends with the last field's text,
    // then ,,200 and CR LF.
    return row += "\r\n";
}
