#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/cli/system.h"

// The command line's system on Linux: the terminal and the standard streams, the clock and
// waits that Ctrl+C ends (see Interrupt); the GET is PollLadderSite.

class PosixConsole : public Console {
public:
    void Out(std::string_view bytes) override;
    void Err(std::string_view bytes) override;
    bool ErrIsTerminal() override;
    int ErrWidth() override;
    bool OutIsTerminal() override;
    bool OutGone() override { return outGone_; }

private:
    bool outGone_ = false;
};

class PollWaiting : public Waiting {
public:
    std::int64_t NowMs() override;
    void Wait(std::int64_t ms) override;
    bool Interrupted() override;
};
