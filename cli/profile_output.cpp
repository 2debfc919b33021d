/*
 * Renders one query record as text lines, a JSON object line or a CSV row. FieldCells lists the
 * record's values in one order shared by JSON and CSV, and CsvHeader runs it on an empty record to
 * get the same keys without values, so header and rows line up. The site's text is held in
 * Windows-1251 and decoded here before output.
 */
#include "cli/profile_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "platform/qt/qt_text.h"

namespace {

// The record's values in output order, each with its JSON key. A null value is a field the
// record does not have.
struct Cell {
    QString key;
    QJsonValue value;
};

QJsonValue Decoded(const std::optional<std::string>& bytes) {
    // A missing field becomes JSON null, which CSV writes as an empty cell.
    return bytes ? QJsonValue(qt_text::FromWindows1251(*bytes)) : QJsonValue();
}

QList<Cell> FieldCells(const QueryRecord& record) {
    QList<Cell> cells;
    for (const ProfileFieldInfo& info : kProfileFields) {
        cells.append({QString::fromLatin1(info.key),
                      record.cuts ? Decoded((*record.cuts)[info.field]) : QJsonValue()});
    }
    cells.append({QStringLiteral("server_error"),
                  record.cuts ? Decoded(record.cuts->serverError) : QJsonValue()});
    cells.append(
        {QStringLiteral("status"), record.status ? QJsonValue(*record.status) : QJsonValue()});
    // Always a boolean from HoldsProfile(), even when the record has no cuts.
    cells.append({QStringLiteral("profile"), record.HoldsProfile()});
    cells.append(
        {QStringLiteral("error"), record.error ? QJsonValue(*record.error) : QJsonValue()});
    return cells;
}

// Qt writes JSON only as documents; one value is the inside of a one-element array.
QByteArray JsonText(const QJsonValue& value) {
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Strips the brackets: compact ["a"] becomes "a".
    return array.sliced(1, array.size() - 2);
}

// A spreadsheet takes a cell starting with one of these for a formula, or drops the space.
bool CouldStartAFormula(const QString& text) {
    // Example: "=1+1" is written as '=1+1, which a spreadsheet shows as text.
    return !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front());
}

QByteArray CsvCell(const QJsonValue& value) {
    QString text;
    if (value.isString()) text = value.toString();
    if (value.isBool()) text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble()) text = QString::number(value.toInt());
    if (CouldStartAFormula(text)) text.prepend(u'\'');
    // Quoted by CSV's rules, doubling inner quotes: a"b becomes "a""b".
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n'))
        text = u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text.toUtf8();
}

QByteArray CsvRow(const QList<QByteArray>& cells) {
    // Rows end in CRLF, the usual CSV line end.
    return QByteArrayList(cells).join(',') + "\r\n";
}

}  // namespace

QByteArray RecordAsText(const QueryRecord& record) {
    // A record without cuts prints only its error, or an empty line when it has none.
    if (!record.cuts) return (record.error.value_or(QString()) + u'\n').toUtf8();
    QString text;
    if (record.cuts->serverError)
        text += qt_text::FromWindows1251(*record.cuts->serverError) + u'\n';
    for (const ProfileFieldInfo& info : kProfileFields) {
        text += QString::fromUtf8(info.caption) +
                qt_text::FromWindows1251((*record.cuts)[info.field]) + u'\n';
    }
    return text.toUtf8();
}

QByteArray RecordAsJson(const QueryRecord& record) {
    QByteArray line =
        "{\"query\":" + JsonText(QJsonObject{{KindName(record.query.kind), record.query.text}});
    for (const Cell& cell : FieldCells(record))
        line += "," + JsonText(cell.key) + ":" + JsonText(cell.value);
    return line + "}\n";
}

QByteArray CsvHeader() {
    QList<QByteArray> names = {"query_kind", "query"};
    for (const Cell& cell : FieldCells({})) names.append(cell.key.toUtf8());
    return CsvRow(names);
}

QByteArray RecordAsCsv(const QueryRecord& record) {
    QList<QByteArray> cells = {CsvCell(KindName(record.query.kind)), CsvCell(record.query.text)};
    for (const Cell& cell : FieldCells(record)) cells.append(CsvCell(cell.value));
    return CsvRow(cells);
}
