// Typed text into trimming, the query value's encoding and the request that goes out.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "core/exception.h"
#include "fuzz_check.h"
#include "query/ladder_address.h"
#include "query/windows1251.h"
#include "request_shape.h"

namespace {

bool IsBlank(QChar c) { return c.unicode() <= 0x20; }

bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// What the user may have in the box: UTF-8 as typed or pasted, or any UTF-16 units, lone
// surrogates included.
QString Typed(FuzzedDataProvider& input) {
    if (input.ConsumeBool())
        return QString::fromUtf8(QByteArray::fromStdString(input.ConsumeRemainingBytesAsString()));
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    QString text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const QueryMode mode = input.ConsumeBool() ? QueryMode::ByName : QueryMode::ByUid;
    const QString host =
        input.ConsumeBool() ? QStringLiteral("ladder.example") : QStringLiteral("127.0.0.1:18632");
    const QString typed = Typed(input);

    const QString trimmed = TrimTyped(typed);
    FUZZ_CHECK(trimmed.isEmpty() || (!IsBlank(trimmed.front()) && !IsBlank(trimmed.back())));
    FUZZ_CHECK(typed.contains(trimmed));

    const std::optional<QByteArray> bytes = EncodeWindows1251(trimmed);
    QString address;
    try {
        address = RequestAddress(mode, typed, host);
    } catch (const Exception& e) {
        // Refused only when Windows-1251 cannot carry the text, and then in words.
        FUZZ_CHECK(!bytes && !e.Message().empty());
        return 0;
    }
    FUZZ_CHECK(bytes.has_value());
    // What goes out reads back as what was typed: no character is swapped for a look-alike.
    FUZZ_CHECK(DecodeWindows1251(*bytes) == trimmed);

    // The value is the text's first bytes, each one unreserved or escaped whole as %XX.
    const QString prefix = AddressPrefix(mode, host);
    FUZZ_CHECK(address.startsWith(prefix));
    const QByteArray value = address.sliced(prefix.size()).toLatin1();
    FUZZ_CHECK(QString::fromLatin1(value) == address.sliced(prefix.size()));
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '%') {
            FUZZ_CHECK(i + 2 < value.size() && IsHexDigit(value[i + 1]) &&
                       IsHexDigit(value[i + 2]));
            i += 2;
        } else {
            FUZZ_CHECK(IsUnreserved(value[i]));
        }
    }
    const qsizetype room = 256 - (mode == QueryMode::ByName ? 20 : 15);
    FUZZ_CHECK(QByteArray::fromPercentEncoding(value) ==
               bytes->first(std::min(room, bytes->size())));

    const QByteArray utf8 = address.toUtf8();
    const HttpUrl url = HttpUrl::parse(std::string_view(utf8.constData(), size_t(utf8.size())));
    FUZZ_CHECK(url.hostText == host.toLatin1().toStdString());
    FUZZ_CHECK(url.path == (prefix.sliced(7 + host.size()).toLatin1() + value).toStdString());
    CheckRequestShape(url);
    return 0;
}
