#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/history/data_value.h"

// A record's values as JSON Lines and CSV write them.

// One value with its JSON key, which is also its CSV column.
struct Cell {
    std::string_view key;
    DataValue value;
};

// The cells of `fields`, which must outlive them.
std::vector<Cell> CellsOf(const DataFields& fields);

std::string JsonValue(const DataValue& value);

// ",\"key\":value" for each cell.
std::string JsonMembers(const std::vector<Cell>& cells);

// One CSV cell, quoted when it must be; a text that a spreadsheet would take for a formula gets
// a leading apostrophe.
std::string CsvCell(const DataValue& value);
// The same for a text, added to the end of `row`.
void AppendCsvText(std::string& row, std::string_view text);

// `text` in double quotes, each quote in it doubled, as RFC 4180 quotes a cell.
std::string Quoted(std::string_view text);

// The cells joined by commas, CR LF ended.
std::string CsvRow(const std::vector<std::string>& cells);
