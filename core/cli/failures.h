#pragma once

#include <string>
#include <string_view>

#include "core/cli/system.h"

// How a failure is told: in the words of the window's error box, naming the file that could
// not be read, and on standard error in one line that names the program and what failed.

// The program's name, as it starts each line it writes on standard error.
inline constexpr char kProgramName[] = "skorvik-cli";

// The message of the exception being handled, as the window's error box says it.
std::string CurrentErrorText();

// One failure on standard error, where it reaches the person while the records go to a file
// or a pipe: "skorvik-cli: uid 1: Connection Failed." It stays one line whatever a path or a
// page holds: control characters show as \xNN (VisibleControls).
void TellFailure(Console& console, std::string_view what, std::string_view message);

// The whole of `path` as InputReader reads it; an Exception says "Cannot read PATH: why".
InputBytes ReadInput(InputReader& input, const std::string& path);
