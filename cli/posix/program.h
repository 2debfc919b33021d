#pragma once

#include <string>

// skorvik-cli on Linux, reading the ladder site at `ladderHost`: the whole program but for where
// its host comes from. Returns the exit status.
int RunProgram(int argc, char** argv, const std::string& ladderHost);
