/*
 * Answers questions about the history's file through std::filesystem. Each path is passed through
 * a u8string, so its bytes are read as UTF-8. The status queries take an error_code and do not
 * throw; only making the parent folder throws, as an Exception with the system's message.
 */
#include "core/history/history_file.h"

#include <filesystem>
#include <system_error>

#include "core/error/exception.h"

namespace {

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

FileState HistoryFileState(const std::string& path) {
    const std::filesystem::path file = PathOf(path);
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (!error) return size == 0 ? FileState::Empty : FileState::Present;
    // A failed size read on an absent file gives Missing. When even existence cannot be told, the
    // error stays set and the file counts as Present.
    if (!std::filesystem::exists(file, error) && !error) return FileState::Missing;
    // Neither missing nor readable in size (a folder, say): SQLite says why.
    return FileState::Present;
}

PathKind PathKindOf(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(PathOf(path), error);
    if (status.type() == std::filesystem::file_type::not_found) return PathKind::Missing;
    return std::filesystem::is_directory(status) ? PathKind::Folder : PathKind::Other;
}

std::string ParentFolderOf(const std::string& file) {
    const std::u8string folder = PathOf(file).parent_path().u8string();
    return std::string(folder.begin(), folder.end());
}

void MakeParentFolder(const std::string& file) {
    const std::filesystem::path folder = PathOf(file).parent_path();
    // A bare file name has no parent folder, so there is nothing to make.
    if (folder.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw Exception("cannot make the folder for " + file + ": " + error.message());
}
