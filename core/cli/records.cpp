/*
 * Renders a fetched query record as a text block, a JSON line or a CSV row. FieldCells lists the
 * profile fields in kProfileFields order, then server_error, status, profile and error, decoding
 * page bytes with DecodeWindows1251 and giving null where the record has no cuts or no value. JSON
 * and CSV lead with the query's kind and text, and CsvHeader takes its names from the cells of an
 * empty record, so the header and the rows line up. CSV cells are guarded against spreadsheet
 * formulas and quoted where needed, and each row ends in CR LF.
 */
#include "core/cli/records.h"

#include <string_view>
#include <variant>
#include <vector>

#include "core/cli/json_text.h"
#include "core/query/windows1251.h"

namespace {

// A record's value: null, text, a number or a truth value.
using Value = std::variant<std::monostate, std::string, int, bool>;

// The record's values in output order, each with its JSON key.
struct Cell {
    std::string_view key;
    Value value;
};

// A missing field stays null rather than becoming an empty string, so JSON writes null and CSV an
// empty cell.
Value Decoded(const std::optional<std::string>& bytes) {
    if (!bytes) return {};
    return DecodeWindows1251(*bytes);
}

std::vector<Cell> FieldCells(const QueryRecord& record) {
    std::vector<Cell> cells;
    for (const ProfileFieldInfo& info : kProfileFields) {
        cells.push_back({info.key, record.cuts ? Decoded((*record.cuts)[info.field]) : Value()});
    }
    cells.push_back({"server_error", record.cuts ? Decoded(record.cuts->serverError) : Value()});
    cells.push_back({"status", record.status ? Value(*record.status) : Value()});
    // profile is always a truth value, never null, even for a record without cuts.
    cells.push_back({"profile", record.HoldsProfile()});
    cells.push_back({"error", record.error ? Value(*record.error) : Value()});
    return cells;
}

std::string JsonValue(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return JsonString(*text);
    if (const auto* number = std::get_if<int>(&value)) return std::to_string(*number);
    if (const auto* truth = std::get_if<bool>(&value)) return *truth ? "true" : "false";
    return "null";
}

// A spreadsheet takes a cell starting with one of these for a formula, or drops the space.
bool CouldStartAFormula(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

std::string CsvCell(const Value& value) {
    std::string text;
    if (const auto* string = std::get_if<std::string>(&value)) text = *string;
    if (const auto* number = std::get_if<int>(&value)) text = std::to_string(*number);
    if (const auto* truth = std::get_if<bool>(&value)) text = *truth ? "true" : "false";
    // A cell such as -5 becomes '-5, so a spreadsheet shows the text rather than computing it;
    // numbers get the mark too.
    if (CouldStartAFormula(text)) text.insert(0, 1, '\'');
    // Only a comma, quote, CR or LF forces quoting; inside the quotes each quote is doubled, so
    // a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string CsvRow(const std::vector<std::string>& cells) {
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) row += ',';
        row += cells[i];
    }
    return row + "\r\n";
}

}  // namespace

std::string RecordAsText(const QueryRecord& record) {
    // Without cuts the text is only the error message, or an empty line when there is none.
    if (!record.cuts) return record.error.value_or(std::string()) + '\n';
    std::string text;
    if (record.cuts->serverError) text += DecodeWindows1251(*record.cuts->serverError) + '\n';
    for (const ProfileFieldInfo& info : kProfileFields)
        text += info.caption + DecodeWindows1251((*record.cuts)[info.field]) + '\n';
    return text;
}

std::string RecordAsJson(const QueryRecord& record) {
    std::string line = "{\"query\":{" + JsonString(KindName(record.query.kind)) + ':' +
                       JsonString(record.query.text) + '}';
    for (const Cell& cell : FieldCells(record))
        line += ',' + JsonString(cell.key) + ':' + JsonValue(cell.value);
    return line + "}\n";
}

std::string CsvHeader() {
    std::vector<std::string> names = {"query_kind", "query"};
    for (const Cell& cell : FieldCells({})) names.emplace_back(cell.key);
    return CsvRow(names);
}

std::string RecordAsCsv(const QueryRecord& record) {
    std::vector<std::string> cells = {CsvCell(std::string(KindName(record.query.kind))),
                                      CsvCell(record.query.text)};
    for (const Cell& cell : FieldCells(record)) cells.push_back(CsvCell(cell.value));
    return CsvRow(cells);
}
