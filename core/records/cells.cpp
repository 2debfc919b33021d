/*
 * Turns a record's cells into JSON members and into CSV cells and rows. JsonMembers pairs each
 * escaped key with its JsonValue. CsvCell and AppendCsvText mark would-be formulas and quote only
 * when a comma, a quote or a line break calls for it, and CsvRow joins the finished cells.
 */
#include "core/records/cells.h"

#include "core/records/json_text.h"

namespace {

// A spreadsheet takes a cell starting with one of these for a formula, or drops the space.
bool CouldStartAFormula(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

}  // namespace

std::vector<Cell> CellsOf(const DataFields& fields) {
    std::vector<Cell> cells;
    for (const auto& [key, value] : fields) cells.push_back({key, value});
    return cells;
}

std::string JsonValue(const DataValue& value) {
    switch (value.kind) {
        case DataValue::Kind::Text:
            return JsonString(value.text);
        case DataValue::Kind::Number:
        case DataValue::Kind::Boolean:
            // Number and boolean texts are written as they are, with no quotes or escapes.
            return value.text;
        case DataValue::Kind::Null:
            break;
    }
    // Null, and any kind the switch does not name, is written as null.
    return "null";
}

std::string JsonMembers(const std::vector<Cell>& cells) {
    std::string members;
    // Each member carries its own leading comma, so the text can follow an object's first member
    // directly; no cells give the empty text.
    for (const Cell& cell : cells)
        members += ',' + JsonString(cell.key) + ':' + JsonValue(cell.value);
    return members;
}

std::string CsvCell(const DataValue& value) {
    if (value.kind == DataValue::Kind::Number) return value.text;
    std::string cell;
    AppendCsvText(cell, value.text);
    return cell;
}

void AppendCsvText(std::string& row, std::string_view text) {
    // The apostrophe goes inside any quotes: =A1 becomes '=A1, and -5,3 becomes "'-5,3" in quotes.
    const std::string_view mark = CouldStartAFormula(text) ? "'" : "";
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        row += mark;
        row += text;
        return;
    }
    row += Quoted(std::string(mark) += text);
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Example: a"b becomes "a""b".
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
