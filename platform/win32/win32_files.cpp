/*
 * Carries out the Files interface on the Win32 wide-character calls: each UTF-8 path is made wide
 * before the call, and a failure becomes an Exception holding the system's message. MakeAnew hands
 * back a HandleFile that owns the handle and closes it when destroyed. MakeParentFolder makes
 * missing folders from the outermost one inwards.
 */
#include "platform/win32/win32_files.h"

#include <windows.h>

#include <algorithm>

#include "core/error/exception.h"
#include "core/files/parent_folder.h"
#include "platform/win32/system_message.h"
#include "platform/win32/text.h"

namespace {

class HandleFile : public WrittenFile {
public:
    explicit HandleFile(HANDLE file) : file_(file) {}
    ~HandleFile() override { CloseHandle(file_); }
    HandleFile(const HandleFile&) = delete;
    HandleFile& operator=(const HandleFile&) = delete;

    // WriteFile takes a DWORD count, so each call is capped at 1 << 30 bytes and the loop moves on
    // by what was written; a 3 GiB buffer written in full pieces takes three calls.
    void Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
            DWORD written = 0;
            if (!WriteFile(file_, bytes.data(), piece, &written, nullptr))
                throw Exception(SystemMessage(GetLastError()));
            bytes.remove_prefix(written);
        }
    }

private:
    HANDLE file_;
};

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The parent is made first, recursively, until an empty path or an existing folder stops it;
// `file` serves only the error message.
void MakeFolder(const std::string& folder, const std::string& file) {
    if (folder.empty() || IsFolder(folder)) return;
    MakeFolder(ParentFolderOf(folder, PathStyle::Windows), file);
    if (CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr)) return;
    const DWORD error = GetLastError();
    // Made meanwhile by another process, which is fine; a file of that name is not.
    if (error == ERROR_ALREADY_EXISTS && IsFolder(folder)) return;
    throw Exception("cannot make the folder for " + file + ": " + SystemMessage(error));
}

}  // namespace

// CREATE_ALWAYS cuts an existing file to zero length; FILE_SHARE_READ lets other processes read it
// while it is open, but not write to it.
std::unique_ptr<WrittenFile> WindowsFiles::MakeAnew(const std::string& path) {
    const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw Exception(SystemMessage(GetLastError()));
    return std::make_unique<HandleFile>(file);
}

FileState WindowsFiles::StateOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return FileState::Missing;
        // Neither missing nor readable: SQLite says why.
        return FileState::Present;
    }
    // A folder is Present whatever its size fields hold; only a file whose size is zero in both
    // 32-bit halves is Empty.
    const bool empty = !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                       data.nFileSizeHigh == 0 && data.nFileSizeLow == 0;
    return empty ? FileState::Empty : FileState::Present;
}

PathKind WindowsFiles::KindOf(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::Folder : PathKind::Other;
    // Any failure other than a missing file or path, such as access denied, gives Other rather
    // than Missing.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::Missing
                                                                          : PathKind::Other;
}

void WindowsFiles::MakeParentFolder(const std::string& file) {
    MakeFolder(ParentFolderOf(file, PathStyle::Windows), file);
}
