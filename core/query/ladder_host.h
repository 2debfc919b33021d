#pragma once

#include <string>

// The ladder site the shipped programs read, as "host" or "host:port"; fixed when the program is
// built. Each program's main() hands it on, so that a test build can hand another.
std::string BuiltInLadderHost();
