/*
 * Converts Windows' UTF-16 arguments to UTF-8 strings for the core, leaving out argv[0].
 */
#include "cli/win32/arguments.h"

#include "core/text/utf8_text.h"

std::string Utf8Argument(std::wstring_view argument) {
    std::string out;
    out.reserve(argument.size());
    for (std::size_t i = 0; i < argument.size(); ++i) {
        const char32_t unit = static_cast<char16_t>(argument[i]);
        if (IsHighSurrogate(unit) && i + 1 < argument.size() &&
            IsLowSurrogate(static_cast<char16_t>(argument[i + 1]))) {
            const char32_t low = static_cast<char16_t>(argument[++i]);
            // A pair decodes to one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            // Any other unit, a lone surrogate included, is encoded as it stands.
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(Utf8Argument(argv[i]));
    return arguments;
}
