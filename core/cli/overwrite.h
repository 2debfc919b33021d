#pragma once

#include <optional>
#include <string>

#include "core/cli/command_line.h"
#include "core/cli/system.h"

// A file that the program would write (--output, --report, or standard output when the records
// go there) and that it reads (a list, a saved page, standard input) or keeps (the history, by
// --db or in its default place, and the files SQLite keeps beside it): what would be lost, as a
// usage error says it, or none. Files are compared by where their paths lead, never by name
// alone, and nothing is opened, so that a refused run leaves every file as it was.
std::optional<std::string> OverwriteProblem(const CommandLine& line, CliSystem& system);
