// skorvik-cli on Linux: the command line's core (core/cli) on the system's files, terminal and
// Ctrl+C, with the history in SQLite; a query loads the network module (network_module.h).
#include <clocale>
#include <string>
#include <vector>

#include "cli/input.h"
#include "cli/interrupt.h"
#include "cli/posix_system.h"
#include "core/cli/cli.h"
#include "platform/posix/local_zone.h"
#include "platform/sqlite/sqlite_history_access.h"

int main(int argc, char** argv) {
    // The user's locale for the system's own words in messages ("No such file or directory"),
    // from the start: the network module's Qt would otherwise switch to it at the first query,
    // halfway through a batch. The core formats nothing by locale.
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const Interrupt interrupt;
    PosixInputReader input;
    ModuleLadderSite ladder;
    PollWaiting waiting;
    PosixConsole console;
    SqliteHistoryAccess history(PathStyle::Posix, StandardEnvironment);
    const PosixLocalZone zone;
    PosixFilePlaces places;
    CliSystem system{input, ladder, waiting, console, &history, &zone, &places};
    return RunCli(arguments, system);
}
