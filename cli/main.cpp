// skorvik-cli on Linux: the command line's core (core/cli) on the system's files, terminal and
// Ctrl+C, with Qt's event loop for the HTTP component's GET and the waits, and the history in
// SQLite.
#include <QCoreApplication>
#include <string>
#include <vector>

#include "cli/input.h"
#include "cli/interrupt.h"
#include "cli/posix_system.h"
#include "core/cli/cli.h"
#include "platform/sqlite/sqlite_history_access.h"

int main(int argc, char** argv) {
    // Qt takes its own arguments out of argv.
    QCoreApplication app(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);

    PosixInputReader input;
    HttpLadderSite ladder;
    EventLoopWaiting waiting;
    PosixConsole console;
    const Interrupt interrupt([&] {
        ladder.Abort();
        waiting.Quit();
    });
    SqliteHistoryAccess history(PathStyle::Posix, StandardEnvironment);
    CliSystem system{input, ladder, waiting, console, &history};
    return RunCli(arguments, system);
}
