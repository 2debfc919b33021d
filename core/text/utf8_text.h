#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text that comes from outside (arguments, lists, system messages) is UTF-8 to the program,
// whatever its bytes: each byte that starts no valid UTF-8 sequence (a stray continuation
// byte, a cut-off, overlong or surrogate sequence, a code point past U+10FFFF) reads as one
// U+FFFD, and the bytes after it are read afresh. A byte-order mark at the very start is
// dropped, as the system's decoding of arguments and of Qt's text drops one.
std::string ValidUtf8(std::string_view bytes);

// Where the first byte that starts no valid UTF-8 sequence is, or npos when there is none.
std::size_t FirstInvalidUtf8(std::string_view bytes);

// The text's first `units` UTF-16 code units, the measure a terminal line is cut to; a
// character that the cut would split in two is written as "?".
std::string FirstUtf16Units(std::string_view utf8, std::size_t units);

// Appends code point `code` (at most U+10FFFF) in UTF-8, a surrogate too, as its three bytes.
void AppendUtf8(std::string& out, char32_t code);

// The halves of a UTF-16 surrogate pair.
inline bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// UTF-8 as UTF-16, each byte that starts no valid sequence as U+FFFD.
std::u16string Utf16FromUtf8(std::string_view utf8);
