#include "core/http/http_url.h"

#include "core/error/exception.h"
#include "core/http/digits.h"
#include "core/http/text.h"

using ascii::startsWithNoCase;
using ascii::trimmed;

namespace {

// A ":" before any "/", "?" or "#" ends a scheme; a relative path may hold ":" further on.
bool hasScheme(std::string_view ref) {
    // "mailto:x" has a scheme, while in "a/b:c" the "/" comes first, so it has none.
    for (char c : ref) {
        if (c == ':') return true;
        if (c == '/' || c == '?' || c == '#') return false;
    }
    return false;
}

std::uint16_t parsePort(std::string_view digits) {
    // Five digits at most keeps the sum far from overflowing; leading zeros count as such.
    unsigned long port = 0;
    // The value is checked after each digit, so "70000" throws at its fifth digit before it can
    // grow further; "0" and "00" pass this loop and are refused below.
    if (!allDigits(digits)) throw ESockError("Invalid port in the address");
    for (char c : digits) {
        port = port * 10 + static_cast<unsigned long>(c - '0');
        if (port > 65535) throw ESockError("Invalid port in the address");
    }
    if (port == 0) throw ESockError("Invalid port in the address");
    return static_cast<std::uint16_t>(port);
}

void splitHostPort(HttpUrl& url) {
    const std::string_view host = url.hostText;
    std::size_t colon = host.rfind(':');
    // A bracketed host takes its port from the first ":" after "]": "[::1]:8080" gives hostName
    // "::1" and port 8080, and "[::1]" keeps the scheme's default port.
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) throw ESockError("Invalid host in the address");
        colon = host.find(':', close);
        url.hostName = std::string(host.substr(1, close - 1));
    } else {
        url.hostName = std::string(colon == std::string_view::npos ? host : host.substr(0, colon));
    }
    if (colon != std::string_view::npos) url.port = parsePort(host.substr(colon + 1));
    if (url.hostName.empty()) throw ESockError("Null Remote Address");
}

// A Location value travels into a request line: bytes that would break it are escaped.
std::string escapeUnsafe(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // Space, control bytes and every byte from 0x7F up become "%XX" one byte at a time, so a
        // two-byte UTF-8 letter turns into two escapes.
        if (byte <= 0x20 || byte >= 0x7F) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

HttpUrl HttpUrl::parse(std::string_view address) {
    if (address.empty()) throw ESockError("Empty URL");
    // The scheme is matched without regard to case, and its length, 8 or 7, is cut off before the
    // host.
    const bool secure = startsWithNoCase(address, "https://");
    if (!secure && !startsWithNoCase(address, "http://"))
        throw ESockError("Only http and https addresses are supported");
    const std::string_view rest = address.substr(secure ? 8 : 7);
    const std::size_t slash = rest.find('/');
    HttpUrl url;
    url.secure = secure;
    url.port = secure ? 443 : 80;
    url.hostText = std::string(slash == std::string_view::npos ? rest : rest.substr(0, slash));
    url.path = slash == std::string_view::npos ? std::string("/") : std::string(rest.substr(slash));
    splitHostPort(url);
    return url;
}

HttpUrl HttpUrl::resolve(std::string_view location) const {
    const std::string ref = escapeUnsafe(trimmed(location));
    // A scheme-relative "//host/x" keeps this address's http or https.
    if (startsWith(ref, "//")) return parse((secure ? "https:" : "http:") + ref);
    if (hasScheme(ref)) return parse(ref);
    // The copy keeps host, port and scheme; only the path changes below.
    HttpUrl target = *this;
    if (startsWith(ref, "/")) {
        target.path = ref;
    } else {
        std::string_view base = path;
        // The query is cut before the last segment is dropped: with path "/a/b?q=1", "c" gives
        // "/a/c" and "?x" gives "/a/b?x".
        if (const std::size_t query = base.find('?'); query != std::string_view::npos)
            base = base.substr(0, query);
        if (!startsWith(ref, "?")) {
            const std::size_t lastSlash = base.rfind('/');
            base = base.substr(0, lastSlash == std::string_view::npos ? 0 : lastSlash + 1);
        }
        target.path = std::string(base) + ref;
    }
    return target;
}

bool isWebLocation(std::string_view location) {
    const std::string_view ref = trimmed(location);
    if (ref.empty()) return false;
    return !hasScheme(ref) || startsWithNoCase(ref, "http:") || startsWithNoCase(ref, "https:");
}
