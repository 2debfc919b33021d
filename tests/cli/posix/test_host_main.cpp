// skorvik-cli's test twin: SKORVIK_TEST_LADDER_HOST from the environment as its ladder host, so
// that one build reaches servers that listen on ports chosen at run time; the built-in host when
// it is not set. Never installed.
#include <cstdlib>

#include "cli/posix/program.h"
#include "core/query/ladder_host.h"

namespace {

std::string TestLadderHost() {
    const char* host = std::getenv("SKORVIK_TEST_LADDER_HOST");
    return host ? host : BuiltInLadderHost();
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, TestLadderHost()); }
