#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/file_places.h"
#include "core/files/files.h"
#include "core/history/history_access.h"
#include "core/history/local_zone.h"
#include "core/query/ladder_site.h"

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
    // A list's bytes that are not UTF-8, read in the code page the system's editors save lists
    // in (Windows: Notepad's "ANSI" is the one GetACP() names), as UTF-8; none on a system whose
    // lists are UTF-8 alone, so that such a list is refused.
    virtual std::optional<std::string> CodePageText(std::string_view) const { return std::nullopt; }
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
    // Standard output's reader has gone (a pipe closed at its other end), so that no record
    // written from now on reaches anyone. Where the system ends the program for that itself, as
    // SIGPIPE does, it is never seen.
    virtual bool OutGone() { return false; }
    // Whether the records go to a terminal, where a person reads them, rather than to a file
    // or a pipe, which take them byte for byte.
    virtual bool OutIsTerminal() = 0;
};

struct CliSystem {
    InputReader& input;
    LadderSite& ladder;
    Waiting& waiting;
    Console& console;
    // The files the program writes, and where the history's file would be.
    Files& files;
    // The history's store and clock; none in a build without it, where the history's options
    // are refused.
    HistoryAccess* history = nullptr;
    // The zone a report tells its times in; UTC when none.
    const LocalZone* zone = nullptr;
    // Where files lead, so that none the program writes is one it reads or keeps; none where
    // the system cannot tell (a test's own system), and then nothing is compared.
    FilePlaces* places = nullptr;
};
