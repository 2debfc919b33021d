/*
 * Reads a whole file named by a UTF-8 path. A disk file of known size is mapped read-only, and the
 * shared owner unmaps the view when its last copy goes. A pipe or device is read to its end into a
 * shared string that serves as its own owner. Each failure becomes an Exception carrying the
 * system's message.
 */
#include "platform/win32/mapped_file.h"

#include <windows.h>

#include "core/error/exception.h"
#include "platform/win32/standard_input.h"
#include "platform/win32/system_message.h"
#include "platform/win32/text.h"

namespace {

[[noreturn]] void CannotRead(DWORD error) { throw Exception(SystemMessage(error)); }

// Closes the handle on every return and throw; it skips both null and INVALID_HANDLE_VALUE,
// because CreateFileW and CreateFileMappingW report failure differently.
struct Handle {
    HANDLE value;
    ~Handle() {
        if (value && value != INVALID_HANDLE_VALUE) CloseHandle(value);
    }
};

}  // namespace

MappedFile ReadWholeFile(const std::string& path) {
    // The share flags let other processes keep writing, renaming or deleting the file while it is
    // read.
    const Handle file{CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)};
    if (file.value == INVALID_HANDLE_VALUE) CannotRead(GetLastError());
    LARGE_INTEGER size{};
    // The view points into the same shared string that owns it, so the bytes live as long as any
    // copy of the result.
    if (GetFileType(file.value) != FILE_TYPE_DISK || !GetFileSizeEx(file.value, &size)) {
        auto bytes = std::make_shared<const std::string>(ReadToEnd(file.value));
        return {bytes, *bytes};
    }
    // A mapping of nothing cannot be made.
    if (size.QuadPart == 0) return {};
    // A larger size fits neither the address space nor a string_view length, as on a 32-bit build.
    if (static_cast<unsigned long long>(size.QuadPart) > SIZE_MAX)
        CannotRead(ERROR_NOT_ENOUGH_MEMORY);
    // The mapping handle closes at the end of the function; the view that stays open keeps the
    // mapped section alive.
    const Handle mapping{CreateFileMappingW(file.value, nullptr, PAGE_READONLY, 0, 0, nullptr)};
    if (!mapping.value) CannotRead(GetLastError());
    const void* view = MapViewOfFile(mapping.value, FILE_MAP_READ, 0, 0, 0);
    if (!view) CannotRead(GetLastError());
    std::shared_ptr<const void> owner(view, [](const void* mapped) { UnmapViewOfFile(mapped); });
    return {owner, {static_cast<const char*>(view), static_cast<std::size_t>(size.QuadPart)}};
}
