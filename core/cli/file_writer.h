#pragma once

#include <string>
#include <string_view>

// A file the program writes, made anew: on the standard library's streams (file_writer.cpp).
// skorvik-cli.exe links its own on the Win32 API in their place, since the streams bring their
// locale machinery along, a third of that program's size.
class FileWriter {
public:
    // Makes `path` (UTF-8) anew, empty. Throws Exception with the system's words for why it
    // cannot.
    explicit FileWriter(const std::string& path);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // The bytes reach the file before it returns. Throws Exception with the system's words.
    void Write(std::string_view bytes);

private:
    void* file_;  // the system's own handle
};
