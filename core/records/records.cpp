/*
 * Writes a query record as terminal text, as a JSON line or as a CSV row. FieldCells sets the
 * order of the values after the query, with the profile fields decoded from Windows-1251 first,
 * and both RecordAsJson and RecordAsCsv walk it. CsvHeader takes its keys from a blank record that
 * carries the same change fields, so the header and the rows stay in step.
 */
#include "core/records/records.h"

#include <string_view>
#include <vector>

#include "core/query/windows1251.h"
#include "core/records/cells.h"
#include "core/records/json_text.h"
#include "core/text/control_text.h"

namespace {

DataValue Decoded(const std::optional<std::string>& bytes) {
    return bytes ? DataValue::Text(DecodeWindows1251(*bytes)) : DataValue::Null();
}

std::vector<Cell> FieldCells(const QueryRecord& record) {
    std::vector<Cell> cells;
    for (const ProfileFieldInfo& info : kProfileFields) {
        // Without cuts, every field, server_error included, is null.
        cells.push_back(
            {info.key, record.cuts ? Decoded((*record.cuts)[info.field]) : DataValue::Null()});
    }
    cells.push_back(
        {"server_error", record.cuts ? Decoded(record.cuts->serverError) : DataValue::Null()});
    cells.push_back({"status", record.status ? DataValue::Number(std::to_string(*record.status))
                                             : DataValue::Null()});
    cells.push_back({"profile", DataValue::Boolean(record.HoldsProfile())});
    cells.push_back({"error", record.error ? DataValue::Text(*record.error) : DataValue::Null()});
    // These keys are views into record.change, so the cells must not outlive the record.
    for (const Cell& cell : CellsOf(record.change)) cells.push_back(cell);
    return cells;
}

}  // namespace

std::string RecordAsText(const QueryRecord& record, bool forTerminal) {
    const auto shown = [forTerminal](std::string text) {
        return forTerminal ? VisibleControls(text) : text;
    };
    // A failed query shows its message alone, or an empty line when it has none.
    if (!record.cuts) return shown(record.error.value_or(std::string())) + '\n';
    std::string text;
    if (record.cuts->serverError)
        text += shown(DecodeWindows1251(*record.cuts->serverError)) + '\n';
    if (!record.HoldsProfile()) {
        std::string said = kNoPlayer;
        // This upper-cases the first letter, 't' becoming 'T', so the line reads "The page holds
        // no player: no such player, or the site's layout changed." after any server error line.
        said.front() = static_cast<char>(said.front() - 'a' + 'A');
        return text + said + ": " + kNoPlayerWhy + ".\n";
    }
    for (const ProfileFieldInfo& info : kProfileFields)
        text += info.caption + shown(DecodeWindows1251((*record.cuts)[info.field])) + '\n';
    return text;
}

std::string RecordAsJson(const QueryRecord& record) {
    std::string line = "{\"query\":{" + JsonString(KindName(record.query)) + ':' +
                       JsonString(record.query.text) + '}';
    return line + JsonMembers(FieldCells(record)) + "}\n";
}

std::string CsvHeader(const DataFields& change) {
    std::vector<std::string> names = {"query_kind", "query"};
    QueryRecord none;
    none.change = change;
    for (const Cell& cell : FieldCells(none)) names.emplace_back(cell.key);
    return CsvRow(names);
}

std::string RecordAsCsv(const QueryRecord& record) {
    std::vector<std::string> cells = {CsvCell(DataValue::Text(std::string(KindName(record.query)))),
                                      CsvCell(DataValue::Text(record.query.text))};
    for (const Cell& cell : FieldCells(record)) cells.push_back(CsvCell(cell.value));
    return CsvRow(cells);
}
