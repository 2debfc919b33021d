// Typed text into trimming, the query value's encoding and the request that goes out.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error/exception.h"
#include "core/query/ladder_address.h"
#include "core/query/windows1251.h"
#include "fuzz_check.h"
#include "platform/qt/qt_text.h"
#include "request_shape.h"

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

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
    const std::string host = input.ConsumeBool() ? "ladder.example" : "127.0.0.1:18632";
    // Into the core as the window hands it over.
    const QString typedText = Typed(input);
    const std::string typed = qt_text::ToUtf8(typedText);

    const std::string_view trimmed = TrimTyped(typed);
    FUZZ_CHECK(trimmed.empty() || (!IsBlank(trimmed.front()) && !IsBlank(trimmed.back())));
    FUZZ_CHECK(typed.find(trimmed) != std::string::npos);

    const std::optional<std::string> bytes = EncodeWindows1251(trimmed);
    std::string address;
    try {
        address = RequestAddress(mode, typed, host);
    } catch (const Exception& e) {
        // Refused only when Windows-1251 cannot carry the text, and then in words.
        FUZZ_CHECK(!bytes && !e.Message().empty());
        return 0;
    }
    FUZZ_CHECK(bytes.has_value());
    // A lone surrogate never goes out as some other character.
    FUZZ_CHECK(typedText.isValidUtf16());
    // What goes out reads back as what was typed: no character is swapped for a look-alike.
    FUZZ_CHECK(DecodeWindows1251(*bytes) == trimmed);

    // The value is the text's first bytes, each one unreserved or escaped whole as %XX.
    const std::string prefix = AddressPrefix(mode, host);
    FUZZ_CHECK(address.starts_with(prefix));
    const std::string value = address.substr(prefix.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%') {
            FUZZ_CHECK(i + 2 < value.size() && IsHexDigit(value[i + 1]) &&
                       IsHexDigit(value[i + 2]));
            i += 2;
        } else {
            FUZZ_CHECK(IsUnreserved(value[i]));
        }
    }
    const size_t room = 256 - (mode == QueryMode::ByName ? 20 : 15);
    FUZZ_CHECK(QByteArray::fromPercentEncoding(QByteArray::fromStdString(value)).toStdString() ==
               bytes->substr(0, std::min(room, bytes->size())));

    const HttpUrl url = HttpUrl::parse(address);
    FUZZ_CHECK(url.hostText == host);
    FUZZ_CHECK(url.path == prefix.substr(7 + host.size()) + value);
    CheckRequestShape(url);
    return 0;
}
