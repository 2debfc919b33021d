#pragma once

#include <windows.h>

#include <string>

// All of standard input. From a file or a pipe, its bytes as they are: nothing stops at 0x1A
// and no CR LF becomes LF. From a console, the text typed (UTF-8, whatever the console's code
// page, each line ending in LF) up to a line that starts with Ctrl+Z. Throws EAbort when Ctrl+C
// ends the wait (ctrl_c::Install() must have run), and Exception with the system's words for
// why it cannot be read.
std::string ReadStandardInput();

// The rest of `input` (a file or a pipe), bytes as they are. Throws as ReadStandardInput() does.
std::string ReadToEnd(HANDLE input);
