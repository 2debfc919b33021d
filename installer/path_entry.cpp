// skorvik-path add|remove FOLDER: puts FOLDER on the system PATH, or takes it off again, so
// that skorvik-cli is found in every console opened after the installer. The value is read and
// written whole through the registry, whatever its length, and keeps its type (REG_EXPAND_SZ,
// so %SystemRoot% and the like stay unexpanded); programs that keep an environment of their
// own, Explorer first, are told with WM_SETTINGCHANGE.
//
// Exits with 0 when the PATH holds what was asked (also when nothing had to change), 1 when
// the registry refused, 2 for a wrong command line.
#include <windows.h>

#include <string>
#include <string_view>

#include "installer/path_list.h"

namespace {

constexpr wchar_t kEnvironmentKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr wchar_t kPathValue[] = L"Path";

struct PathValue {
    std::wstring text;
    DWORD type = REG_EXPAND_SZ;
};

// A missing value reads as an empty REG_EXPAND_SZ, which is what Windows itself writes.
bool ReadPath(HKEY key, PathValue& value) {
    DWORD bytes = 0;
    LSTATUS status = RegQueryValueExW(key, kPathValue, nullptr, &value.type, nullptr, &bytes);
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        // Room for a terminator that the stored value may lack.
        value.text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(value.text.size() * sizeof(wchar_t));
        status = RegQueryValueExW(key, kPathValue, nullptr, &value.type,
                                  reinterpret_cast<BYTE*>(value.text.data()), &bytes);
        if (status != ERROR_SUCCESS) continue;
        if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return false;
        value.text.resize(bytes / sizeof(wchar_t));
        while (!value.text.empty() && value.text.back() == L'\0') value.text.pop_back();
        return true;
    }
    if (status != ERROR_FILE_NOT_FOUND) return false;
    value = {};
    return true;
}

bool WritePath(HKEY key, const PathValue& value) {
    const auto bytes = static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, kPathValue, 0, value.type,
                          reinterpret_cast<const BYTE*>(value.text.c_str()),
                          bytes) == ERROR_SUCCESS;
}

void AnnounceEnvironment() {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                        reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 5000, &result);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    const std::wstring_view action = argv[1];
    const std::wstring_view folder = argv[2];
    if ((action != L"add" && action != L"remove") || folder.empty() ||
        folder.find(L';') != std::wstring_view::npos)
        return 2;

    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      &key) != ERROR_SUCCESS)
        return 1;
    PathValue value;
    bool ok = ReadPath(key, value);
    bool changed = false;
    if (ok) {
        std::wstring wanted = action == L"add" ? PathWithFolder(value.text, folder)
                                               : PathWithoutFolder(value.text, folder);
        changed = wanted != value.text;
        value.text = std::move(wanted);
        if (changed) ok = WritePath(key, value);
    }
    RegCloseKey(key);
    if (changed && ok) AnnounceEnvironment();
    return ok ? 0 : 1;
}
