#pragma once

#include "core/files/files.h"

// The program's files on Linux, on the standard library's streams and std::filesystem, with
// the system's words (strerror) for why a file cannot be written.
class PosixFiles : public Files {
public:
    PathStyle Style() const override { return PathStyle::Posix; }
    std::unique_ptr<WrittenFile> MakeAnew(const std::string& path) override;
    FileState StateOf(const std::string& path) override;
    PathKind KindOf(const std::string& path) override;
    void MakeParentFolder(const std::string& file) override;
};
