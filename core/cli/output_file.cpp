#include "core/cli/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/error/exception.h"

OutputFile::OutputFile(const std::string& path, Console& system) : system_(system) {
    errno = 0;
    file_.open(std::filesystem::path(std::u8string(path.begin(), path.end())),
               std::ios::binary | std::ios::trunc);
    if (!file_)
        throw Exception(std::string(errno != 0 ? std::strerror(errno) : "Unknown error") + '.');
}

void OutputFile::Out(std::string_view bytes) {
    // Each record reaches the file as it comes, as it would a pipe, so that Ctrl+C keeps it.
    file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file_.flush();
}

bool OutputFile::Close() {
    file_.close();
    return !file_.fail();
}
