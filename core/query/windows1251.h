#pragma once

#include <optional>
#include <string>
#include <string_view>

// The ladder site speaks Windows-1251; every byte of it has a character and back. Text on the
// program's side is UTF-8.
std::string DecodeWindows1251(std::string_view bytes);

// Empty when the text is no valid UTF-8 or holds a character that Windows-1251 cannot carry.
std::optional<std::string> EncodeWindows1251(std::string_view utf8);

// The character of each byte from 0x80 up, as the code page maps it; below 0x80 a byte is its
// own character.
extern const char16_t kWindows1251Upper[128];
