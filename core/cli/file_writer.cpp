/*
 * Creates or truncates a file in binary mode and writes to it through a std::ofstream held behind
 * an untyped pointer; each write is flushed and checked, and a failure throws Exception with
 * errno's text.
 */
#include "core/cli/file_writer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/error/exception.h"

namespace {

std::ofstream& Stream(void* file) { return *static_cast<std::ofstream*>(file); }

[[noreturn]] void CannotWrite() {
    throw Exception(errno != 0 ? std::strerror(errno) : "Input/output error");
}

}  // namespace

FileWriter::FileWriter(const std::string& path) {
    errno = 0;
    auto stream = std::make_unique<std::ofstream>(
        std::filesystem::path(std::u8string(path.begin(), path.end())),
        std::ios::binary | std::ios::trunc);
    if (!*stream) CannotWrite();
    // Ownership passes to file_ only after the check, so a failed open lets the unique_ptr delete
    // the stream.
    file_ = stream.release();
}

FileWriter::~FileWriter() { delete &Stream(file_); }

void FileWriter::Write(std::string_view bytes) {
    errno = 0;
    Stream(file_).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Stream(file_).flush();
    if (!Stream(file_)) CannotWrite();
}
