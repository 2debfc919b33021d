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

// The text's first `units` UTF-16 code units, the measure a terminal line is cut to; a
// character that the cut would split in two is written as "?".
std::string FirstUtf16Units(std::string_view utf8, std::size_t units);
