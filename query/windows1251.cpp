#include "query/windows1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString DecodeWindows1251(QByteArrayView bytes) {
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

std::optional<QByteArray> EncodeWindows1251(const QString& text) {
    QStringEncoder encoder("windows-1251");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
    return bytes;
}
