#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Takes an answer apart as its bytes arrive, in pieces of any size: status line and header
// lines up to the empty line, then every further byte as the body, unchanged. It owns no
// socket, so the same code reads a real connection and bytes a test or a fuzzer makes up.
class HttpResponseReader {
public:
    static constexpr qint64 kDefaultMaxHeaderSize = qint64{1} * 1024 * 1024;

    explicit HttpResponseReader(qint64 maxBodySize, qint64 maxHeaderSize = kDefaultMaxHeaderSize);

    // Throws ESockError when the header or the body grows past its cap.
    void feed(QByteArrayView piece);
    // The server closed the connection. An answer cut off inside its header keeps what came;
    // a body shorter than its Content-Length throws ESockError.
    void finish();

    // The number in the second space-separated field of the first line; 0 when unreadable.
    int status() const noexcept { return status_; }
    // Status line and header lines with their line ends, the empty line left out.
    const QByteArray& header() const noexcept { return header_; }
    const QByteArray& body() const noexcept { return body_; }
    bool inBody() const noexcept { return inBody_; }
    // The whole body has come although the server may keep the connection open: as much as
    // the Content-Length said, or none for a 204 or 304. Bytes past that length are dropped.
    bool complete() const noexcept {
        return inBody_ && expected_ >= 0 && body_.size() >= expected_;
    }
    // The trimmed value of the first header line with this name, or a null array.
    QByteArray field(QByteArrayView name) const;
    // The trimmed values of every header line with this name, in the order they came.
    QList<QByteArray> fields(QByteArrayView name) const;

private:
    void takeHeaderLine(QByteArrayView line);
    void endHeader();

    qint64 maxBodySize_;
    qint64 maxHeaderSize_;
    QByteArray header_;
    QByteArray body_;
    qsizetype lineStart_ = 0;
    bool inBody_ = false;
    int status_ = 0;
    qint64 expected_ = -1;  // the body's announced length; -1 when it ends with the connection
};

// Cap sizes in the words the error messages use: "64 MiB", "16 KiB", "1000 bytes".
QByteArray sizeInWords(qint64 bytes);
