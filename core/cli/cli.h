#pragma once

#include <string>
#include <vector>

#include "core/cli/system.h"

// skorvik-cli: the window's query for scripts. It fetches players' profile pages from the
// ladder site at `ladderHost` ("host" or "host:port"; or reads saved ones), one after another,
// and prints a record of the fields the window would show for each. `arguments` are the command
// line's, the program's own name left out, as the system gives them (UTF-8 or not); the result
// is the exit status.
int RunCli(const std::vector<std::string>& arguments, CliSystem& system,
           const std::string& ladderHost);
