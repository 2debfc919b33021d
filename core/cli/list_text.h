#pragma once

#include <optional>
#include <string>
#include <string_view>

// A list's bytes read in the system's ANSI code page, as UTF-8, on a system whose editors save
// lists so (Windows: Notepad's "ANSI" is the code page GetACP() names); none elsewhere, and
// none where that code page is UTF-8. Each system's program links its own: the core's
// (list_code_page.cpp) has none.
std::optional<std::string> AnsiListText(std::string_view bytes);

using AnsiText = std::optional<std::string> (*)(std::string_view bytes);

// A list file's text as UTF-8, however a Windows editor saved it: UTF-16 when it starts with
// UTF-16's byte-order mark (Notepad's "Unicode", little endian, and its big-endian sibling),
// else UTF-8, byte-order mark dropped. In UTF-16 a lone surrogate, or a last byte without its
// pair, reads as U+FFFD. Bytes that are not UTF-8 as a whole and carry no mark are text in
// the code page `ansi` reads, where it reads one. Else such a list is refused: throws
// Exception naming the first line that is not UTF-8, before any of it is asked for.
std::string ListText(std::string_view bytes, AnsiText ansi = AnsiListText);
