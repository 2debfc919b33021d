#pragma once

#include <string>

// skorvik-cli.exe, reading the ladder site at `ladderHost`: the whole program but for where its
// host comes from. Returns the exit status.
int RunProgram(int argc, wchar_t** argv, const std::string& ladderHost);
