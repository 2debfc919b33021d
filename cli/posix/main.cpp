// skorvik-cli on Linux, on the ladder site built in.
#include "cli/posix/program.h"
#include "core/query/ladder_host.h"

int main(int argc, char** argv) { return RunProgram(argc, argv, BuiltInLadderHost()); }
