#pragma once

#include <string>

// The history file on the file system, on std::filesystem (history_file.cpp). skorvik-cli.exe
// links its own on the Win32 API in their place, since std::filesystem brings the streams'
// locale machinery along, a third of that program's size.

enum class FileState { Missing, Empty, Present };

// Whether `path` (UTF-8) is missing, an empty file, or anything else (a folder, say, which the
// store's open then tells about).
FileState HistoryFileState(const std::string& path);

// What is at `path` (UTF-8): nothing, a folder, or something else (a file, a device).
enum class PathKind { Missing, Folder, Other };
PathKind PathKindOf(const std::string& path);

// The folder part of `file` (UTF-8) as written, empty when it names none to look for (a bare
// file name).
std::string ParentFolderOf(const std::string& file);

// Makes the folder that holds `file` (UTF-8), with its parents, when it is missing. Throws
// Exception when it cannot.
void MakeParentFolder(const std::string& file);
