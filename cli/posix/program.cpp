// skorvik-cli on Linux: the command line's core (core/cli) on the system's files, terminal and
// Ctrl+C (platform/posix), with the history in SQLite and the GET on poll (poll_ladder_site.h).
#include "cli/posix/program.h"

#include <clocale>
#include <vector>

#include "core/cli/cli.h"
#include "platform/posix/command_line_system.h"
#include "platform/posix/input_reader.h"
#include "platform/posix/interrupt.h"
#include "platform/posix/local_zone.h"
#include "platform/posix/poll_ladder_site.h"
#include "platform/posix/posix_file_places.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/tls_module.h"
#include "platform/sqlite/sqlite_history_access.h"

int RunProgram(int argc, char** argv, const std::string& ladderHost) {
    // The user's locale for the system's own words in messages ("No such file or directory").
    // The core formats nothing by locale.
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const Interrupt interrupt;
    PosixInputReader input;
    PollLadderSite ladder(Interrupt::WakeFd(), OpenTlsSession);
    PollWaiting waiting;
    PosixConsole console;
    PosixFiles files;
    SqliteHistoryAccess history(files, StandardEnvironment);
    const PosixLocalZone zone;
    PosixFilePlaces places;
    CliSystem system{input, ladder, waiting, console, files, &history, &zone, &places};
    return RunCli(arguments, system, ladderHost);
}
