#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A list's bytes read in the system's code page for lists, as UTF-8, or none where the system
// has none (InputReader::CodePageText).
using AnsiText = std::function<std::optional<std::string>(std::string_view bytes)>;

// A list file's text as UTF-8, however a Windows editor saved it: UTF-16 when it starts with
// UTF-16's byte-order mark (Notepad's "Unicode", little endian, and its big-endian sibling),
// else UTF-8, byte-order mark dropped. In UTF-16 a lone surrogate, or a last byte without its
// pair, reads as U+FFFD. Bytes that are not UTF-8 as a whole and carry no mark are text in
// the code page `ansi` reads, where it reads one. Else such a list is refused: throws
// Exception naming the first line that is not UTF-8, before any of it is asked for.
std::string ListText(std::string_view bytes, const AnsiText& ansi = {});
