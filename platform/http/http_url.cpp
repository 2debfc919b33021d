/*
 * Splits an http or https address into host text, host name, port and path, and resolves a
 * redirect's Location against the address it came from. parse fixes the scheme and default port,
 * cuts the host text at the first slash and lets splitHostPort take out the name and any port.
 * resolve either parses an absolute reference or copies this address and replaces or extends its
 * path. Every rejected input throws ESockError.
 */
#include "platform/http/http_url.h"

#include "core/exception.h"
#include "platform/http/digits.h"

namespace {

bool startsWithNoCase(QByteArrayView text, QByteArrayView prefix) {
    return text.size() >= prefix.size() &&
           text.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// A ":" before any "/", "?" or "#" ends a scheme; a relative path may hold ":" further on.
bool hasScheme(QByteArrayView ref) {
    for (char c : ref) {
        if (c == ':') return true;
        if (c == '/' || c == '?' || c == '#') return false;
    }
    return false;
}

quint16 parsePort(QByteArrayView digits) {
    bool ok = false;
    const uint port = digits.toByteArray().toUInt(&ok);
    // allDigits keeps anything but bare digits out, an empty port as in "host:" fails toUInt, and
    // 0 or anything past 65535 is refused.
    if (!ok || !allDigits(digits) || port == 0 || port > 65535)
        throw ESockError("Invalid port in the address");
    return static_cast<quint16>(port);
}

void splitHostPort(HttpUrl& url) {
    QByteArrayView host = url.hostText;
    qsizetype colon = host.lastIndexOf(':');
    // For a bracketed host the port colon is searched only after ']', so "[::1]:8080" gives name
    // "::1" and port 8080, while "[::1]" keeps the default port.
    if (host.startsWith('[')) {
        const qsizetype close = host.indexOf(']');
        if (close < 0) throw ESockError("Invalid host in the address");
        colon = host.indexOf(':', close);
        url.hostName = QString::fromLatin1(host.sliced(1, close - 1));
    } else {
        url.hostName = QString::fromLatin1(colon < 0 ? host : host.first(colon));
    }
    if (colon >= 0) url.port = parsePort(host.sliced(colon + 1));
    if (url.hostName.isEmpty()) throw ESockError("Null Remote Address");
}

// A Location value travels into a request line: bytes that would break it are escaped.
QByteArray escapeUnsafe(QByteArrayView path) {
    QByteArray out;
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // Space, control bytes, DEL and non-ASCII bytes become %XX in upper-case hex, e.g. 0xE9
        // becomes "%E9"; '%' itself passes, so escapes already present stay as they are.
        if (byte <= 0x20 || byte >= 0x7F) {
            out += '%';
            out += QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

HttpUrl HttpUrl::parse(QByteArrayView address) {
    if (address.isEmpty()) throw ESockError("Empty URL");
    const bool secure = startsWithNoCase(address, "https://");
    if (!secure && !startsWithNoCase(address, "http://"))
        throw ESockError("Only http and https addresses are supported");
    const QByteArrayView rest = address.sliced(secure ? 8 : 7);
    const qsizetype slash = rest.indexOf('/');
    HttpUrl url;
    url.secure = secure;
    url.port = secure ? 443 : 80;
    url.hostText = (slash < 0 ? rest : rest.first(slash)).toByteArray();
    url.path = slash < 0 ? QByteArray("/") : rest.sliced(slash).toByteArray();
    splitHostPort(url);
    return url;
}

HttpUrl HttpUrl::resolve(QByteArrayView location) const {
    const QByteArray ref = escapeUnsafe(location.trimmed());
    if (ref.startsWith("//")) return parse((secure ? "https:" : "http:") + ref);
    if (hasScheme(ref)) return parse(ref);
    HttpUrl target = *this;
    if (ref.startsWith('/')) {
        target.path = ref;
    } else {
        QByteArrayView base = path;
        // Example: path "/a/b?x=1" with ref "c" gives "/a/c", while ref "?y=2" keeps "/a/b" and
        // gives "/a/b?y=2".
        if (const qsizetype query = base.indexOf('?'); query >= 0) base = base.first(query);
        if (!ref.startsWith('?')) base = base.first(base.lastIndexOf('/') + 1);
        target.path = base.toByteArray() + ref;
    }
    return target;
}

bool isWebLocation(QByteArrayView location) {
    const QByteArrayView ref = location.trimmed();
    if (ref.isEmpty()) return false;
    return !hasScheme(ref) || startsWithNoCase(ref, "http:") || startsWithNoCase(ref, "https:");
}
