// skorvik-cli.exe: the command line's core (core/cli) on Windows' console, files, sockets and
// Ctrl+C, with the history in SQLite, importing no user32, whose load alone would double the
// program's start under Wine.
#include "cli/win32/program.h"

#include <windows.h>

#include "cli/win32/arguments.h"
#include "cli/win32/windows_system.h"
#include "core/cli/cli.h"
#include "platform/sqlite/sqlite_history_access.h"
#include "platform/win32/ctrl_c.h"
#include "platform/win32/local_zone.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/windows_file_places.h"

int RunProgram(int argc, wchar_t** argv, const std::string& ladderHost) {
    // First thing: under Wine a Ctrl+C before the handler stands ends the process with 0.
    ctrl_c::Install();
    const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
    WindowsInputReader input;
    SocketLoopLadderSite ladder;
    CtrlCWaiting waiting;
    WindowsConsole console;
    WindowsFiles files;
    SqliteHistoryAccess history(files, WideEnvironment);
    const WindowsLocalZone zone;
    WindowsFilePlaces places;
    CliSystem system{input, ladder, waiting, console, files, &history, &zone, &places};
    return RunCli(arguments, system, ladderHost);
}
