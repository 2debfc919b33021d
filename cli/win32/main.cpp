// skorvik-cli.exe, on the ladder site built in.
#include "cli/win32/program.h"
#include "core/query/ladder_host.h"

int wmain(int argc, wchar_t** argv) { return RunProgram(argc, argv, BuiltInLadderHost()); }
