#include "core/files/parent_folder.h"

namespace {

// As std::filesystem takes a POSIX path apart: the separators before the last name go with it,
// and a root stays itself.
std::string PosixParent(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    if (slash == std::string::npos) return {};
    if (file.find_first_not_of('/') == std::string::npos) return file;
    const std::size_t last = file.find_last_not_of('/', slash);
    return last == std::string::npos ? "/" : file.substr(0, last + 1);
}

// A root is no folder to make: "\name", "C:\name" and "C:name" name none.
std::string WindowsParent(const std::string& file) {
    const std::size_t slash = file.find_last_of("\\/");
    if (slash == std::string::npos || slash == 0) return {};
    std::string folder = file.substr(0, slash);
    if (folder.back() == ':') return {};
    return folder;
}

}  // namespace

std::string ParentFolderOf(const std::string& file, PathStyle style) {
    return style == PathStyle::Posix ? PosixParent(file) : WindowsParent(file);
}
