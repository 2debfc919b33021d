/*
 * Parses an HTTP answer incrementally. feed splits each piece into header lines until the empty
 * line; endHeader then reads the status and Content-Length, and every later byte joins the body,
 * clipped to that length when one is known. lineStart_, inBody_ and expected_ carry the state
 * between pieces, so a line split across pieces is still recognised. finish runs once the
 * connection ends and settles the status of an answer that never reached its body.
 */
#include "platform/http/response_reader.h"

#include <QList>
#include <algorithm>

#include "core/exception.h"
#include "platform/http/digits.h"

namespace {

QByteArrayView firstLine(QByteArrayView header) {
    const qsizetype end = header.indexOf('\n');
    QByteArrayView line = end < 0 ? header : header.first(end);
    if (line.endsWith('\r')) line.chop(1);
    return line;
}

int statusOf(QByteArrayView header) {
    const QList<QByteArray> fields = firstLine(header).toByteArray().split(' ');
    qsizetype seen = 0;
    for (const QByteArray& field : fields) {
        // Empty fields from repeated spaces are skipped, and the second non-empty field is the
        // status: "HTTP/1.1  404 Not Found" gives 404, while "HTTP/1.1 2x0" gives 0.
        if (field.isEmpty() || ++seen < 2) continue;
        bool ok = false;
        const int status = field.toInt(&ok);
        return allDigits(field) && ok ? status : 0;
    }
    return 0;
}

bool isEmptyLine(QByteArrayView line) { return line == "\n" || line == "\r\n"; }

}  // namespace

QByteArray sizeInWords(qint64 bytes) {
    constexpr qint64 kKiB = 1024;
    constexpr qint64 kMiB = kKiB * kKiB;
    // Example: 1048576 gives "1 MiB" and 2048 gives "2 KiB", but 1536 gives "1536 bytes" because
    // it is no whole number of KiB.
    if (bytes >= kMiB && bytes % kMiB == 0) return QByteArray::number(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return QByteArray::number(bytes / kKiB) + " KiB";
    return QByteArray::number(bytes) + (bytes == 1 ? " byte" : " bytes");
}

HttpResponseReader::HttpResponseReader(qint64 maxBodySize, qint64 maxHeaderSize)
    : maxBodySize_(maxBodySize), maxHeaderSize_(maxHeaderSize) {}

void HttpResponseReader::feed(QByteArrayView piece) {
    while (!inBody_ && !piece.isEmpty()) {
        const qsizetype newline = piece.indexOf('\n');
        const qsizetype take = newline < 0 ? piece.size() : newline + 1;
        takeHeaderLine(piece.first(take));
        piece = piece.sliced(take);
    }
    // body_ never grows past expected_, so the length taken here is never negative; bytes beyond
    // the announced length are dropped.
    if (expected_ >= 0)
        piece = piece.first(std::min(piece.size(), qsizetype(expected_ - body_.size())));
    if (piece.isEmpty()) return;
    // The cap is checked before appending, so a throw leaves the body as it stood before this
    // piece.
    if (body_.size() + piece.size() > maxBodySize_)
        throw ESockError("The page is larger than " + sizeInWords(maxBodySize_).toStdString());
    body_.append(piece);
}

void HttpResponseReader::finish() {
    // Example: a connection that closes right after "HTTP/1.1 200 OK\r\n" still yields status 200.
    if (!inBody_) status_ = statusOf(header_);
    // A page shorter than its announced length was cut off and must not pass for the whole.
    if (inBody_ && expected_ >= 0 && body_.size() < expected_)
        throw ESockError("The ladder site closed the connection before the whole page had come");
}

QByteArray HttpResponseReader::field(QByteArrayView name) const {
    const QList<QByteArray> values = fields(name);
    return values.isEmpty() ? QByteArray() : values.first();
}

// The status line is no header field, whatever it holds.
QList<QByteArray> HttpResponseReader::fields(QByteArrayView name) const {
    QList<QByteArray> values;
    const QList<QByteArray> lines = header_.split('\n');
    // Lines are split on LF only, so a CR stays at each line end until trimmed; a line without a
    // colon is skipped.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon >= 0 &&
            QByteArrayView(line).first(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            values.append(line.sliced(colon + 1).trimmed());
    }
    return values;
}

// Receives a line or the start of one; a line is complete when the piece ends in LF.
void HttpResponseReader::takeHeaderLine(QByteArrayView part) {
    if (header_.size() + part.size() > maxHeaderSize_)
        throw ESockError("The page's header is larger than " +
                         sizeInWords(maxHeaderSize_).toStdString());
    header_.append(part);
    if (!part.endsWith('\n')) return;
    // lineStart_ marks where the current line began, possibly in an earlier piece, so "\r" and
    // "\n" arriving in two pieces still form the empty line. That line is cut off before endHeader
    // reads the header.
    if (isEmptyLine(QByteArrayView(header_).sliced(lineStart_))) {
        header_.truncate(lineStart_);
        endHeader();
        return;
    }
    lineStart_ = header_.size();
}

// A length the server announces ends the body there; one that cannot be read, or two that
// differ, leave the body to end with the connection.
void HttpResponseReader::endHeader() {
    inBody_ = true;
    body_.clear();
    status_ = statusOf(header_);
    if (status_ == 204 || status_ == 304) {
        expected_ = 0;
        return;
    }
    const QList<QByteArray> lengths = fields("Content-Length");
    if (lengths.isEmpty()) return;
    const QByteArray& length = lengths.first();
    // At most 18 digits keeps toLongLong within qint64, and several Content-Length lines count
    // only when they all carry the same digits.
    if (!allDigits(length) || length.size() > 18) return;
    if (std::any_of(lengths.begin(), lengths.end(),
                    [&](const QByteArray& l) { return l != length; }))
        return;
    expected_ = length.toLongLong();
}
