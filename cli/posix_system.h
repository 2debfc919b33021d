#pragma once

#include <QEventLoop>
#include <cstdint>
#include <memory>

#include "core/cli/system.h"
#include "platform/qt/http/nm_http.h"

// The command line's system on Linux: the terminal and the standard streams, the clock and
// waits in Qt's event loop, and the GET of the HTTP component. Ctrl+C (see Interrupt) calls
// Interrupted() on each of them that waits.

class PosixConsole : public Console {
public:
    void Out(std::string_view bytes) override;
    void Err(std::string_view bytes) override;
    bool ErrIsTerminal() override;
    int ErrWidth() override;
};

class EventLoopWaiting : public Waiting {
public:
    std::int64_t NowMs() override;
    void Wait(std::int64_t ms) override;
    bool Interrupted() override;
    // Ends the running wait.
    void Quit();

private:
    QEventLoop* running_ = nullptr;
};

class HttpLadderSite : public LadderSite {
public:
    LadderAnswer Get(const std::string& url) override;
    // Abandons the running exchange; the waiting Get throws EAbort.
    void Abort() { http_.Abort(); }

private:
    TNMHTTP http_;
};
