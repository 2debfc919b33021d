/*
 * Builds the ladder site's request address from typed text. The text is trimmed, turned into
 * Windows-1251 bytes, cut to fit the site's path limit, percent-encoded and put after the prefix
 * for the query mode.
 */
#include "query/ladder_address.h"

#include "core/exception.h"
#include "query/windows1251.h"

namespace {

constexpr QLatin1StringView kNamePath("/index.php?username=");
constexpr QLatin1StringView kUidPath("/index.php?uid=");
// The site reads at most 256 bytes of the request path; what the fixed part leaves is the
// longest value that still reaches it whole.
constexpr qsizetype kMaxPathLength = 256;

QLatin1StringView PathFor(QueryMode mode) {
    return mode == QueryMode::ByName ? kNamePath : kUidPath;
}

bool IsTrimmed(QChar c) { return c.unicode() <= 0x20; }

}  // namespace

QString TrimTyped(const QString& typed) {
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && IsTrimmed(typed[begin])) ++begin;
    while (end > begin && IsTrimmed(typed[end - 1])) --end;
    // Text that is all blanks leaves begin equal to end and gives an empty string.
    return typed.sliced(begin, end - begin);
}

QString AddressPrefix(QueryMode mode, const QString& host) {
    return QLatin1StringView("http://") + host + PathFor(mode);
}

QByteArray EncodeQueryValue(QueryMode mode, const QString& trimmed) {
    const std::optional<QByteArray> bytes = EncodeWindows1251(trimmed);
    if (!bytes) {
        throw Exception(
            "The name or UID holds characters that the ladder site cannot read "
            "(only Latin and Cyrillic letters, digits and common signs can be sent)");
    }
    // The cut counts raw bytes, before percent-encoding. For example, "/index.php?username=" is 20
    // long and leaves 236 bytes, while the uid path is 15 long and leaves 241.
    const qsizetype room = kMaxPathLength - PathFor(mode).size();
    return bytes->first(std::min(room, bytes->size())).toPercentEncoding();
}

QString RequestAddress(QueryMode mode, const QString& typed, const QString& host) {
    const QByteArray value = EncodeQueryValue(mode, TrimTyped(typed));
    return AddressPrefix(mode, host) + QLatin1StringView(value);
}
