/*
 * Rewrites whole CSV rows as tab-separated text and writes them to the wrapped console as UTF-16
 * LE. The byte-order mark goes before the first call's text only.
 */
#include "core/records/excel_table.h"

#include "core/records/cells.h"
#include "core/text/utf8_text.h"

namespace {

std::string TabCell(const std::string& text) {
    if (text.find_first_of("\t\"\r\n") == std::string::npos) return text;
    return Quoted(text);
}

}  // namespace

std::string TabSeparated(std::string_view csv) {
    std::string table;
    std::string cell;
    bool quoted = false;
    // A quote may open anywhere in a cell. Inside quotes, a doubled quote is one literal quote and
    // a lone one closes them. Example: a,"b,c" and CR LF give a, a tab, b,c and CR LF.
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c != '"') {
                cell += c;
            } else if (i + 1 < csv.size() && csv[i + 1] == '"') {
                cell += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            table += TabCell(cell) + '\t';
            cell.clear();
        } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
            table += TabCell(cell) + "\r\n";
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    return table + cell;
}

void ExcelTable::Out(std::string_view csv) {
    std::u16string text = Utf16FromUtf8(TabSeparated(csv));
    // started_ is set even by an empty first call, so a table never gets a second mark; U+FEFF
    // goes out as the bytes FF FE.
    if (!started_) text.insert(text.begin(), u'\uFEFF');
    started_ = true;
    std::string bytes;
    bytes.reserve(2 * text.size());
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    out_.Out(bytes);
}
