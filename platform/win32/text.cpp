/*
 * Converts between UTF-8 and the UTF-16 the wide API takes, and from single-byte code pages into
 * UTF-16; each conversion first asks Windows how many units the result needs, then fills a buffer
 * of exactly that size.
 */
#include "platform/win32/text.h"

#include <windows.h>

namespace {

// Empty text returns at once, before any call is made with a size of zero; otherwise the first
// call, given no buffer, returns the length that the second call fills.
std::wstring WideFrom(UINT codePage, std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) { return WideFrom(CP_UTF8, text); }

std::wstring WideFromWindows1251(std::string_view bytes) { return WideFrom(1251, bytes); }

std::optional<std::wstring> WideFromAnsi(std::string_view bytes) {
    if (GetACP() == CP_UTF8) return std::nullopt;
    return WideFrom(CP_ACP, bytes);
}

// Mirrors WideFrom in the other direction: a sizing call, then the real one.
std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}
