#pragma once

#include <QByteArray>
#include <QString>

enum class QueryMode { ByName, ByUid };

// The typed text without the leading and trailing spaces and control characters (code 32 and
// below) that a paste tends to bring along; characters inside it stay.
QString TrimTyped(const QString& typed);

// "http://" + host + "/index.php?username=" or "...?uid=", for the built-in ladder host
// unless another one is given.
QString AddressPrefix(QueryMode mode, const QString& host);

// The query value as it travels: the trimmed text's Windows-1251 bytes, cut to what the site's
// 256-byte request path leaves for this mode, each byte outside A-Z a-z 0-9 - . _ ~ as %XX.
// Throws Exception when the text holds a character Windows-1251 cannot carry.
QByteArray EncodeQueryValue(QueryMode mode, const QString& trimmed);

// The whole request address for what the user typed.
QString RequestAddress(QueryMode mode, const QString& typed, const QString& host);
