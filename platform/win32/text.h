#pragma once

#include <optional>
#include <string>
#include <string_view>

// The wide API takes UTF-16; the core speaks UTF-8, and page text comes as Windows-1251 bytes.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromWindows1251(std::string_view bytes);

// Bytes in the system's ANSI code page (GetACP()), as Notepad saves "ANSI" text; none when that
// code page is UTF-8, which reads no more than UTF-8 does.
std::optional<std::wstring> WideFromAnsi(std::string_view bytes);
