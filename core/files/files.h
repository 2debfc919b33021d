#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/files/path_style.h"

// The file system as the program's own files need it: the command line's output and report,
// and the history's file and folder. Each system implements it on its own calls
// (platform/posix, platform/win32), and the program's main() hands it to whoever writes or
// looks at a file, so that a test may hand over one that fails.

// A file made anew, open for writing until destroyed.
class WrittenFile {
public:
    virtual ~WrittenFile() = default;
    // The bytes reach the file before it returns. Throws Exception with the system's words.
    virtual void Write(std::string_view bytes) = 0;
};

// Whether a file is missing, empty, or anything else (a folder, say, which the history's open
// then tells about).
enum class FileState { Missing, Empty, Present };

// What is at a path: nothing, a folder, or something else (a file, a device).
enum class PathKind { Missing, Folder, Other };

class Files {
public:
    virtual ~Files() = default;

    // How this system's paths are written.
    virtual PathStyle Style() const = 0;

    // Makes `path` (UTF-8) anew, empty. Throws Exception with the system's words for why it
    // cannot.
    virtual std::unique_ptr<WrittenFile> MakeAnew(const std::string& path) = 0;

    virtual FileState StateOf(const std::string& path) = 0;
    virtual PathKind KindOf(const std::string& path) = 0;

    // Makes the folder that holds `file` (UTF-8), with its parents, when it is missing. Throws
    // Exception "cannot make the folder for FILE: why" when it cannot.
    virtual void MakeParentFolder(const std::string& file) = 0;
};
