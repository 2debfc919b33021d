#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "core/cli/system.h"

// --output FILE: the records go to FILE as the program writes them, byte for byte, so that no
// shell re-encodes them on their way (Windows PowerShell's ">" passes a native program's output
// through the console code page into UTF-16); standard error and the terminal stay the
// system's.
class OutputFile : public Console {
public:
    // Makes FILE (UTF-8) anew, empty. Throws Exception with the C library's words for why it
    // cannot be made.
    OutputFile(const std::string& path, Console& system);

    void Out(std::string_view bytes) override;
    void Err(std::string_view bytes) override { system_.Err(bytes); }
    bool ErrIsTerminal() override { return system_.ErrIsTerminal(); }
    int ErrWidth() override { return system_.ErrWidth(); }

    // Closes FILE; false when a write to it failed (a full disk, say).
    bool Close();

private:
    std::ofstream file_;
    Console& system_;
};
