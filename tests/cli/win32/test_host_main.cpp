// skorvik-cli.exe's test twin: SKORVIK_TEST_LADDER_HOST from the environment (Wine passes it
// through) as its ladder host, so that one build reaches servers that listen on ports chosen at
// run time; the built-in host when it is not set. Never installed.
#include <windows.h>

#include "cli/win32/program.h"
#include "core/query/ladder_host.h"
#include "platform/win32/text.h"

namespace {

std::string TestLadderHost() {
    wchar_t host[256];
    const DWORD length = GetEnvironmentVariableW(L"SKORVIK_TEST_LADDER_HOST", host, 256);
    if (length > 0 && length < 256) return Utf8FromWide({host, length});
    return BuiltInLadderHost();
}

}  // namespace

int wmain(int argc, wchar_t** argv) { return RunProgram(argc, argv, TestLadderHost()); }
