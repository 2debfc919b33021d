#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/history/history_access.h"

// What the command line needs of the system, each a small interface that the front end of
// each system implements and hands over in a CliSystem.

// The whole of a file, or of standard input. `owner` keeps `bytes` alive (a mapping, say), so
// that a page of any size is read without a copy.
struct InputBytes {
    std::shared_ptr<const void> owner;
    std::string_view bytes;
};

class InputReader {
public:
    virtual ~InputReader() = default;
    // `path` (UTF-8), or standard input for "-". Throws Exception with the system's words for
    // why it cannot be read, and EAbort when Ctrl+C ends the wait for standard input.
    virtual InputBytes Read(const std::string& path) = 0;
};

// One final answer of the ladder site; an error status still brings a page.
struct LadderAnswer {
    int status = 0;
    std::shared_ptr<const std::string> body;  // never null
};

class LadderSite {
public:
    virtual ~LadderSite() = default;
    // One GET of `url` (UTF-8), redirects followed. Throws ESockError (or another Exception)
    // when the exchange fails, and EAbort when Ctrl+C abandons it.
    virtual LadderAnswer Get(const std::string& url) = 0;
};

// Time, and waiting that Ctrl+C ends.
class Waiting {
public:
    virtual ~Waiting() = default;
    // Milliseconds on a clock that only goes forward.
    virtual std::int64_t NowMs() = 0;
    // Returns after `ms`, or at once when Ctrl+C is or has been pressed.
    virtual void Wait(std::int64_t ms) = 0;
    // Ctrl+C has been pressed.
    virtual bool Interrupted() = 0;
};

class Console {
public:
    virtual ~Console() = default;
    // Each write reaches its stream before the call returns, so that a reader at the other end
    // of a pipe, and a batch that is interrupted, see every record as it comes.
    virtual void Out(std::string_view bytes) = 0;
    virtual void Err(std::string_view bytes) = 0;
    // Whether standard error is a terminal, and its width in columns.
    virtual bool ErrIsTerminal() = 0;
    virtual int ErrWidth() = 0;
    // Whether the records go to a terminal, where a person reads them, rather than to a file
    // or a pipe, which take them byte for byte.
    virtual bool OutIsTerminal() = 0;
};

struct CliSystem {
    InputReader& input;
    LadderSite& ladder;
    Waiting& waiting;
    Console& console;
    // The history's store and clock; none in a build without it, where the history's options
    // are refused.
    HistoryAccess* history = nullptr;
};
