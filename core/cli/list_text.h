#pragma once

#include <string>
#include <string_view>

// A list file's text as UTF-8, however a Windows editor saved it: UTF-16 when it starts with
// UTF-16's byte-order mark (Notepad's "Unicode", little endian, and its big-endian sibling),
// else UTF-8 as ValidUtf8 reads it, byte-order mark dropped. In UTF-16 a lone surrogate, or a
// last byte without its pair, reads as U+FFFD.
std::string ListText(std::string_view bytes);
