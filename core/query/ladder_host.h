#pragma once

#include <string>

// The ladder site this build reads, as "host" or "host:port"; fixed when the program is built.
std::string LadderHost();
