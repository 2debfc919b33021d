#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/cli/system.h"
#include "platform/win32/socket_loop_http.h"
#include "platform/win32/standard_output.h"

// The command line's system on Windows, on kernel32 and ws2_32 alone: files mapped, standard
// input as it is (or as typed on a console), the standard streams through StandardOutput, the
// GET on the program's own socket loop, and waits that Ctrl+C ends (ctrl_c::Install() must
// have run).

class WindowsInputReader : public InputReader {
public:
    InputBytes Read(const std::string& path) override;
    std::optional<std::string> CodePageText(std::string_view bytes) const override;
};

// The GET that Ctrl+C abandons.
class SocketLoopLadderSite : public SocketLoopHttp {
public:
    SocketLoopLadderSite();
};

class CtrlCWaiting : public Waiting {
public:
    std::int64_t NowMs() override;
    void Wait(std::int64_t ms) override;
    bool Interrupted() override;
};

class WindowsConsole : public Console {
public:
    void Out(std::string_view bytes) override { out_.Write(bytes); }
    void Err(std::string_view bytes) override { err_.Write(bytes); }
    bool ErrIsTerminal() override { return err_.IsConsole(); }
    int ErrWidth() override { return err_.Width(); }
    bool OutIsTerminal() override { return out_.IsConsole(); }
    bool OutGone() override { return out_.Gone(); }

private:
    StandardOutput out_{STD_OUTPUT_HANDLE};
    StandardOutput err_{STD_ERROR_HANDLE};
};

// An environment variable in UTF-8, read in UTF-16: getenv gives the ANSI code page, in which
// a user folder with letters outside it (LOCALAPPDATA, say) would come out wrong.
std::optional<std::string> WideEnvironment(const char* name);
