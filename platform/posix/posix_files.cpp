/*
 * Implements the core's Files on std::filesystem and std::ofstream, taking every path as UTF-8
 * through PathOf. Write failures become an Exception worded by strerror of errno, and errno is
 * cleared before each stream call so an earlier call's value is not reported. When errno stays 0,
 * a generic input/output message is used.
 */
#include "platform/posix/posix_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/error/exception.h"
#include "core/files/parent_folder.h"

namespace {

// Building from u8string makes std::filesystem read the bytes as UTF-8 rather than in the locale's
// narrow encoding.
std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

[[noreturn]] void CannotWrite() {
    throw Exception(errno != 0 ? std::strerror(errno) : "Input/output error");
}

class StreamFile : public WrittenFile {
public:
    explicit StreamFile(const std::string& path)
        : stream_(PathOf(path), std::ios::binary | std::ios::trunc) {}

    bool IsOpen() const { return static_cast<bool>(stream_); }

    void Write(std::string_view bytes) override {
        errno = 0;
        stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing on each write makes a failure show up here, where it can throw, rather than
        // when the stream is destroyed.
        stream_.flush();
        if (!stream_) CannotWrite();
    }

private:
    std::ofstream stream_;
};

}  // namespace

std::unique_ptr<WrittenFile> PosixFiles::MakeAnew(const std::string& path) {
    errno = 0;
    auto file = std::make_unique<StreamFile>(path);
    if (!file->IsOpen()) CannotWrite();
    return file;
}

FileState PosixFiles::StateOf(const std::string& path) {
    const std::filesystem::path file = PathOf(path);
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // A size of 0 gives Empty; any other size that can be read gives Present.
    if (!error) return size == 0 ? FileState::Empty : FileState::Present;
    // Missing only when exists answers false without an error; an error from exists falls through
    // to Present.
    if (!std::filesystem::exists(file, error) && !error) return FileState::Missing;
    // Neither missing nor readable in size (a folder, say): SQLite says why.
    return FileState::Present;
}

PathKind PosixFiles::KindOf(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(PathOf(path), error);
    // Any other failure of status yields a type that is not a directory, so it comes back as
    // Other.
    if (status.type() == std::filesystem::file_type::not_found) return PathKind::Missing;
    return std::filesystem::is_directory(status) ? PathKind::Folder : PathKind::Other;
}

void PosixFiles::MakeParentFolder(const std::string& file) {
    const std::string folder = ParentFolderOf(file, PathStyle::Posix);
    if (folder.empty()) return;
    std::error_code error;
    // create_directories makes every missing level and reports no error when the folder already
    // exists.
    std::filesystem::create_directories(PathOf(folder), error);
    if (error) throw Exception("cannot make the folder for " + file + ": " + error.message());
}
