#pragma once

#include <windows.h>

#include <string>

// The system's own words (UTF-8) for a Win32 error code, without the full stop and line end
// that FormatMessage puts after them.
std::string SystemMessage(DWORD error);
