#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/cli/system.h"

// --output FILE: the records go to FILE as the program writes them, byte for byte, so that no
// shell re-encodes them on their way (Windows PowerShell's ">" passes a native program's output
// through the console code page into UTF-16); standard error and the terminal stay the
// system's.
class OutputFile : public Console {
public:
    // Makes FILE (UTF-8) anew in `files`. Throws Exception "Cannot write FILE: why" when it
    // cannot.
    OutputFile(const std::string& path, Console& system, Files& files);

    void Out(std::string_view bytes) override;
    void Err(std::string_view bytes) override { system_.Err(bytes); }
    bool ErrIsTerminal() override { return system_.ErrIsTerminal(); }
    int ErrWidth() override { return system_.ErrWidth(); }
    bool OutIsTerminal() override { return false; }

    // Why a write failed (a full disk, say), "Cannot write FILE: why"; empty when none did.
    const std::string& Failure() const { return failure_; }

private:
    std::string path_;
    std::unique_ptr<WrittenFile> file_;
    Console& system_;
    std::string failure_;
};
