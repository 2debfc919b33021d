// The core's AnsiListText, for systems whose lists are UTF-8 alone; skorvik-cli.exe links
// its own on the Win32 API in its place (cli/win32/win32_files.cpp), and the linker then
// leaves this object out.
#include "core/cli/list_text.h"

std::optional<std::string> AnsiListText(std::string_view) { return std::nullopt; }
