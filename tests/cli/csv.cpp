/*
 * Parses CSV text decoded from UTF-8 into rows of cells, or returns none for any text that breaks
 * the strict rules. Quoted cells are read whole by the inner loop. A comma closes a cell, and CR
 * LF closes a row. A lone LF, or a text that does not end in CR LF, is refused.
 */
#include "csv.h"

std::optional<QList<QStringList>> ParseCsv(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'"') {
            // A quote after other characters of the same cell, as in a"b, is refused.
            if (!cell.isEmpty()) return std::nullopt;
            for (++i;; ++i) {
                if (i == text.size()) return std::nullopt;
                if (text[i] != u'"') {
                    cell += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    break;
                }
            }
            ++i;
            // After the closing quote, only a comma, a CR or the end may follow; continue hands
            // that character to the branches below.
            if (i < text.size() && text[i] != u',' && text[i] != u'\r') return std::nullopt;
            continue;
        }
        if (text[i] == u',') {
            row.append(std::exchange(cell, {}));
        } else if (text[i] == u'\r') {
            if (i + 1 == text.size() || text[i + 1] != u'\n') return std::nullopt;
            row.append(std::exchange(cell, {}));
            rows.append(std::exchange(row, {}));
            ++i;
        } else if (text[i] == u'\n') {
            return std::nullopt;
        } else {
            cell += text[i];
        }
        ++i;
    }
    if (!cell.isEmpty() || !row.isEmpty()) return std::nullopt;  // the last row needs its CR LF
    return rows;
}
