#include "core/query/ladder_address.h"

#include <algorithm>
#include <optional>

#include "core/error/exception.h"
#include "core/query/windows1251.h"

namespace {

constexpr std::string_view kNamePath = "/index.php?username=";
constexpr std::string_view kUidPath = "/index.php?uid=";
// The site reads at most 256 bytes of the request path; what the fixed part leaves is the
// longest value that still reaches it whole.
constexpr std::size_t kMaxPathLength = 256;

std::string_view PathFor(QueryMode mode) {
    return mode == QueryMode::ByName ? kNamePath : kUidPath;
}

// A UTF-8 byte up to 0x20 is always the whole character, so trimming bytes trims characters.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string_view TrimTyped(std::string_view typed) {
    std::size_t begin = 0;
    std::size_t end = typed.size();
    while (begin < end && IsTrimmed(typed[begin])) ++begin;
    while (end > begin && IsTrimmed(typed[end - 1])) --end;
    // Text made only of trimmed bytes leaves begin equal to end, giving an empty view.
    return typed.substr(begin, end - begin);
}

std::string AddressPrefix(QueryMode mode, std::string_view host) {
    std::string prefix = "http://";
    prefix += host;
    prefix += PathFor(mode);
    return prefix;
}

std::string PercentEncoded(std::string_view bytes) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Reserves for the worst case, where every byte becomes three characters.
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (IsUnreserved(c)) {
            encoded += c;
        } else {
            const auto b = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += kHex[b >> 4];
            // For example, byte 0xC0 becomes "%C0" and a space becomes "%20".
            encoded += kHex[b & 0x0F];
        }
    }
    return encoded;
}

std::string EncodeQueryValue(QueryMode mode, std::string_view trimmed) {
    const std::optional<std::string> bytes = EncodeWindows1251(trimmed);
    if (!bytes) {
        throw Exception(
            "The name or UID holds characters that the ladder site cannot read "
            "(only Latin and Cyrillic letters, digits and common signs can be sent)");
    }
    // For example, ByName leaves 256 - 20 = 236 bytes and ByUid leaves 256 - 15 = 241.
    // Windows-1251 has one byte per character, so the cut never splits a character.
    const std::size_t room = kMaxPathLength - PathFor(mode).size();
    return PercentEncoded(std::string_view(*bytes).substr(0, std::min(room, bytes->size())));
}

std::string RequestAddress(QueryMode mode, std::string_view typed, std::string_view host) {
    return AddressPrefix(mode, host) + EncodeQueryValue(mode, TrimTyped(typed));
}
