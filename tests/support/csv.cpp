/*
 * Parses CSV text into rows of cells, or returns nothing when the text breaks the format. Every
 * row, the last included, must end in CR LF, and a lone LF is refused. A quoted cell may hold
 * commas, line breaks and doubled quotes.
 */
#include "support/csv.h"

#include <utility>

std::optional<CsvRows> ParseCsv(std::string_view text) {
    CsvRows rows;
    std::vector<std::string> row;
    std::string cell;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            // A quote opens a cell only at its start; a quote after unquoted text is refused.
            if (!cell.empty()) return std::nullopt;
            for (++i;; ++i) {
                if (i == text.size()) return std::nullopt;
                if (text[i] != '"') {
                    cell += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    break;
                }
            }
            ++i;
            // The closing quote must end the cell, so only a comma, a CR or the end of the text
            // may follow it.
            if (i < text.size() && text[i] != ',' && text[i] != '\r') return std::nullopt;
            continue;
        }
        if (text[i] == ',') {
            row.push_back(std::exchange(cell, {}));
        } else if (text[i] == '\r') {
            if (i + 1 == text.size() || text[i + 1] != '\n') return std::nullopt;
            row.push_back(std::exchange(cell, {}));
            rows.push_back(std::exchange(row, {}));
            ++i;
        } else if (text[i] == '\n') {
            return std::nullopt;
        } else {
            cell += text[i];
        }
        ++i;
    }
    if (!cell.empty() || !row.empty()) return std::nullopt;  // the last row needs its CR LF
    return rows;
}
