#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Standard output or standard error, written as the reader at its end needs it. A file or a
// pipe gets the UTF-8 bytes as they are (no LF becomes CR LF); a console gets the text through
// WriteConsoleW, which shows it right whatever the console's code page. The one escape code
// the program writes, ESC [ K (erase to the end of the line), works on every console: where
// the console refuses virtual-terminal processing, it is done here with the console's own
// functions.
class StandardOutput {
public:
    // `which` is STD_OUTPUT_HANDLE or STD_ERROR_HANDLE. `tryVirtualTerminal` false leaves the
    // console's mode alone, as a console that refuses it would.
    explicit StandardOutput(DWORD which, bool tryVirtualTerminal = true);
    // Gives the console back the mode it had.
    ~StandardOutput();
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    bool IsConsole() const noexcept { return console_; }
    // The pipe's reader has gone; every write since has been dropped.
    bool Gone() const noexcept { return gone_; }
    // Columns of the console's window; 0 when this is no console.
    int Width() const;
    // Everything is written before it returns. A UTF-8 sequence cut at the end of `bytes` is
    // completed by the next write.
    void Write(std::string_view bytes);

private:
    void WriteBytes(std::string_view bytes);
    void WriteText(std::wstring_view text);
    void EraseToEndOfLine();

    HANDLE handle_;
    bool console_ = false;
    bool virtualTerminal_ = false;
    bool gone_ = false;
    DWORD originalMode_ = 0;
    std::string pending_;
};
