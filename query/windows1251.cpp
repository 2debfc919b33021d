#include "query/windows1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString DecodeWindows1251(QByteArrayView bytes) {
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

std::optional<QByteArray> EncodeWindows1251(const QString& text) {
    // A high surrogate at the end is held back by the encoder as the start of a pair and
    // dropped without an error, so unpaired surrogates are refused here.
    if (!text.isValidUtf16()) return std::nullopt;
    QStringEncoder encoder("windows-1251");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
    return bytes;
}
