// The ladder host of skorvik-cli.exe's test build: SKORVIK_TEST_LADDER_HOST from the
// environment (Wine passes it through), so that one build reaches servers that listen on ports
// chosen at run time; the built-in host when it is not set. Never installed.
#include <windows.h>

#include "core/query/ladder_host.h"
#include "platform/win32/text.h"

std::string LadderHost() {
    wchar_t host[256];
    const DWORD length = GetEnvironmentVariableW(L"SKORVIK_TEST_LADDER_HOST", host, 256);
    if (length > 0 && length < 256) return Utf8FromWide({host, length});
    return SKORVIK_BUILT_IN_HOST;
}
