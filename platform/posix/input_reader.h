#pragma once

#include <string>

#include "core/cli/system.h"

// Files and standard input for the command line. A regular file is mapped, not copied: the
// bytes handed out refer to the mapping, which lasts as long as their owner is held. Anything
// else (standard input, a pipe, a file in /proc) is read to its end in pieces, which Ctrl+C
// interrupts.
class PosixInputReader : public InputReader {
public:
    InputBytes Read(const std::string& path) override;
};
