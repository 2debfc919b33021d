#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

#include "core/query/windows1251.h"

// Where Qt's text meets the core's: the core speaks UTF-8 in std::string, Qt UTF-16 in QString
// and bytes in QByteArray. Every crossing goes through one of these.
namespace qt_text {

inline QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Qt would write a lone surrogate as "?"; it goes out in its three-byte form instead, which is
// no UTF-8, so that the core refuses the text rather than sending a question mark.
inline std::string ToUtf8(const QString& text) {
    if (text.isValidUtf16()) return text.toStdString();
    std::string utf8;
    utf8.reserve(static_cast<size_t>(text.size()) * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const bool paired = QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                            QChar::isLowSurrogate(text[i + 1].unicode());
        if (paired) {
            utf8 += QStringView(text).sliced(i, 2).toUtf8().toStdString();
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            utf8 += static_cast<char>(0xE0 | unit >> 12);
            utf8 += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            utf8 += QStringView(text).sliced(i, 1).toUtf8().toStdString();
        }
    }
    return utf8;
}

// Page bytes as the window shows them.
inline QString FromWindows1251(std::string_view bytes) {
    return FromUtf8(DecodeWindows1251(bytes));
}

inline QByteArray ToByteArray(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string ToStdString(const QByteArray& bytes) { return bytes.toStdString(); }

}  // namespace qt_text
