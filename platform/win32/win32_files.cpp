// The files that skorvik-cli.exe writes and the history's file on the Win32 API, in place of
// the core's versions on the standard library (core/cli/file_writer.cpp,
// core/history/history_file.cpp), whose objects the linker then leaves out: those bring the
// streams' locale machinery along, a third of the program's size. Names are UTF-8, made wide,
// whatever the ANSI code page; errors are the system's words.
#include <windows.h>

#include <algorithm>

#include "core/cli/file_writer.h"
#include "core/error/exception.h"
#include "core/history/history_file.h"
#include "platform/win32/system_message.h"
#include "platform/win32/text.h"

namespace {

HANDLE Handle(void* file) { return static_cast<HANDLE>(file); }

// The folder part of `path`, or empty when there is none left to make ("C:", "\", "").
std::wstring ParentOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos || slash == 0) return {};
    std::wstring folder = path.substr(0, slash);
    if (folder.back() == L':') return {};
    return folder;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void MakeFolder(const std::wstring& folder, const std::string& file) {
    if (folder.empty() || IsFolder(folder)) return;
    MakeFolder(ParentOf(folder), file);
    if (CreateDirectoryW(folder.c_str(), nullptr)) return;
    const DWORD error = GetLastError();
    // Made meanwhile by another process, which is fine; a file of that name is not.
    if (error == ERROR_ALREADY_EXISTS && IsFolder(folder)) return;
    throw Exception("cannot make the folder for " + file + ": " + SystemMessage(error));
}

}  // namespace

FileWriter::FileWriter(const std::string& path) {
    const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw Exception(SystemMessage(GetLastError()));
    file_ = file;
}

FileWriter::~FileWriter() { CloseHandle(Handle(file_)); }

void FileWriter::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        DWORD written = 0;
        if (!WriteFile(Handle(file_), bytes.data(), piece, &written, nullptr))
            throw Exception(SystemMessage(GetLastError()));
        bytes.remove_prefix(written);
    }
}

FileState HistoryFileState(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return FileState::Missing;
        // Neither missing nor readable: SQLite says why.
        return FileState::Present;
    }
    const bool empty = !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                       data.nFileSizeHigh == 0 && data.nFileSizeLow == 0;
    return empty ? FileState::Empty : FileState::Present;
}

PathKind PathKindOf(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::Folder : PathKind::Other;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::Missing
                                                                          : PathKind::Other;
}

std::string ParentFolderOf(const std::string& file) {
    return Utf8FromWide(ParentOf(WideFromUtf8(file)));
}

void MakeParentFolder(const std::string& file) { MakeFolder(ParentOf(WideFromUtf8(file)), file); }
