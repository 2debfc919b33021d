#include "platform/win32/windows_file_places.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/win32/text.h"

namespace {

struct OnDiskFile {
    FilePlace place;  // of the file itself
    bool folder = false;
};

// What `file` is open on, when that is a file or a folder on a disk rather than a console, a
// pipe or a device: its volume and 128-bit ID, or before Windows 8 its 64-bit index, which is
// the same ID's low half.
std::optional<OnDiskFile> OnDisk(HANDLE file) {
    FILE_STANDARD_INFO standard{};
    if (file == INVALID_HANDLE_VALUE || file == nullptr || GetFileType(file) != FILE_TYPE_DISK ||
        !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
        return std::nullopt;
    FILE_ID_INFO id{};
    std::optional<std::uint64_t> volume;
    if (GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id)) {
        // Wine says 0 of a stream that Linux handed it. The low half is the older serial.
        if (id.VolumeSerialNumber != 0) volume = static_cast<std::uint32_t>(id.VolumeSerialNumber);
    } else {
        BY_HANDLE_FILE_INFORMATION information{};
        if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
        volume = information.dwVolumeSerialNumber;
        const std::uint64_t index = static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 |
                                    information.nFileIndexLow;
        std::memcpy(id.FileId.Identifier, &index, sizeof index);
    }
    const auto* bytes = reinterpret_cast<const char*>(id.FileId.Identifier);
    return OnDiskFile{{volume, std::string(bytes, sizeof id.FileId.Identifier), {}},
                      standard.Directory != FALSE};
}

// `path` opened only to be asked what it is: no access, everything shared, so that neither a
// file in use nor a folder is refused. `error` says why it could not be.
std::optional<OnDiskFile> Information(const std::wstring& path, DWORD& error) {
    const HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return std::nullopt;
    }
    error = ERROR_SUCCESS;
    std::optional<OnDiskFile> found = OnDisk(file);
    CloseHandle(file);
    return found;
}

// Names as the file system compares them, whatever their letter case.
std::string Folded(const std::wstring& name) {
    std::wstring upper(name);
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(),
                  static_cast<int>(name.size()), upper.data(), static_cast<int>(upper.size()),
                  nullptr, nullptr, 0);
    return Utf8FromWide(upper);
}

std::optional<FilePlace> RegularFile(const std::optional<OnDiskFile>& found) {
    if (!found || found->folder) return std::nullopt;
    return found->place;
}

}  // namespace

std::optional<FilePlace> WindowsFilePlaces::Of(const std::string& path) {
    if (path.empty()) return std::nullopt;
    // Whole and plain, as the system opens it: "." and ".." taken, each "/" a backslash.
    const std::wstring wide = WideFromUtf8(path);
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::nullopt;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return std::nullopt;
    full.resize(length);
    DWORD error = ERROR_SUCCESS;
    if (const auto found = Information(full, error)) return RegularFile(found);
    // A file not made yet, in folders perhaps not made yet either: the nearest folder there is.
    std::wstring below;
    while (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        const std::size_t slash = full.find_last_of(L'\\');
        if (slash == std::wstring::npos) return std::nullopt;
        const std::wstring name(full.begin() + static_cast<std::ptrdiff_t>(slash) + 1, full.end());
        below = below.empty() ? name : name + L'\\' + below;
        std::wstring folder(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(slash));
        if (folder.ends_with(L':')) folder += L'\\';  // a drive's root
        if (folder == full) return std::nullopt;
        full = std::move(folder);
        if (std::optional<OnDiskFile> found = Information(full, error)) {
            if (!found->folder) return std::nullopt;
            found->place.below = Folded(below);
            return found->place;
        }
    }
    return std::nullopt;
}

std::optional<FilePlace> WindowsFilePlaces::OfStandardInput() {
    return RegularFile(OnDisk(GetStdHandle(STD_INPUT_HANDLE)));
}

std::optional<FilePlace> WindowsFilePlaces::OfStandardOutput() {
    return RegularFile(OnDisk(GetStdHandle(STD_OUTPUT_HANDLE)));
}
