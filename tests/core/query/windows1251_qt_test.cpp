// The program's own Windows-1251 table against Qt's codec, which the window used before it had
// one: every byte decodes to the same character, and every character encodes to the same byte
// or is refused by both.
#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>
#include <string>

#include "core/query/windows1251.h"
#include "platform/qt/qt_text.h"

namespace {

TEST(Windows1251QtTest, EveryByteDecodesAsQtDecodesIt) {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        QStringDecoder decoder("windows-1251");
        const QString expected = decoder.decode(QByteArrayView(&byte, 1));
        ASSERT_FALSE(decoder.hasError()) << b;
        EXPECT_EQ(qt_text::FromUtf8(DecodeWindows1251(std::string(1, byte))), expected)
            << "byte " << b;
    }
}

TEST(Windows1251QtTest, EveryCharacterEncodesAsQtEncodesIt) {
    int carried = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        // Not fromUcs4, which would drop U+FEFF as a byte-order mark.
        const QString text = c > 0xFFFF ? QString::fromUcs4(&c, 1) : QString(QChar(char16_t(c)));
        QStringEncoder encoder("windows-1251");
        const QByteArray bytes = encoder.encode(text);
        const std::optional<std::string> expected =
            encoder.hasError() ? std::nullopt : std::optional(bytes.toStdString());
        ASSERT_EQ(EncodeWindows1251(qt_text::ToUtf8(text)), expected)
            << "U+" << std::hex << static_cast<unsigned>(c);
        carried += expected.has_value();
    }
    EXPECT_EQ(carried, 256);
}

// Qt would hand a lone surrogate on as "?"; the crossing keeps it refused.
TEST(Windows1251QtTest, LoneSurrogatesAreRefused) {
    for (const QString& text :
         {QStringLiteral("Vasya") + QChar(0xD83D), QChar(0xDC00) + QStringLiteral("Vasya"),
          QStringLiteral("a") + QChar(0xDBFF) + QStringLiteral("b")}) {
        EXPECT_FALSE(EncodeWindows1251(qt_text::ToUtf8(text)));
    }
    EXPECT_EQ(qt_text::ToUtf8(QStringLiteral("Вася\U0001F600")), "Вася\U0001F600");
}

}  // namespace
