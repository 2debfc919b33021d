#pragma once

#include "core/files/files.h"

// The program's files on the Win32 API, kept off the standard library's streams and
// std::filesystem, which bring their locale machinery along: a third of skorvik-cli.exe's size.
// Names are UTF-8, made wide, whatever the ANSI code page; errors are the system's words.
class WindowsFiles : public Files {
public:
    PathStyle Style() const override { return PathStyle::Windows; }
    std::unique_ptr<WrittenFile> MakeAnew(const std::string& path) override;
    FileState StateOf(const std::string& path) override;
    PathKind KindOf(const std::string& path) override;
    void MakeParentFolder(const std::string& file) override;
};
