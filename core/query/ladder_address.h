#pragma once

#include <string>
#include <string_view>

enum class QueryMode { ByName, ByUid };

// The typed text (UTF-8) without the leading and trailing spaces and control characters (code
// 32 and below) that a paste tends to bring along; characters inside it stay. A view into
// `typed`.
std::string_view TrimTyped(std::string_view typed);

// "http://" + host + "/index.php?username=" or "...?uid=", for the built-in ladder host
// unless another one is given.
std::string AddressPrefix(QueryMode mode, std::string_view host);

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX, in upper-case hex.
std::string PercentEncoded(std::string_view bytes);

// The query value as it travels: the trimmed text's Windows-1251 bytes, cut to what the site's
// 256-byte request path leaves for this mode, percent-encoded. Throws Exception when the text
// is no valid UTF-8 or holds a character Windows-1251 cannot carry.
std::string EncodeQueryValue(QueryMode mode, std::string_view trimmed);

// The whole request address for what the user typed.
std::string RequestAddress(QueryMode mode, std::string_view typed, std::string_view host);
