// The installer's PATH helper: the edit of a PATH value, and skorvik-path.exe on the system
// PATH of the test prefix, which it leaves as it found it.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "installer/path_list.h"

namespace {

struct PathCase {
    const char* name;
    const wchar_t* path;
    // Expected PATH after adding kFolder. The folder is appended once with a separator, and a PATH
    // that already holds it in any spelling is left exactly as it was.
    const wchar_t* added;    // PathWithFolder(path, kFolder)
    // Expected PATH after removing kFolder. Each entry that names the folder is dropped together
    // with one adjacent separator, so "C:\a;;Skorvik;;C:\b" becomes "C:\a;;;C:\b".
    const wchar_t* removed;  // PathWithoutFolder(path, kFolder)
};

constexpr wchar_t kFolder[] = L"C:\\Program Files\\Skorvik";

// Matching ignores case, quotes and a trailing slash or backslash, but a folder that only starts
// with the same text is a different folder. Adding to "C:\a;" reuses the existing separator.
const PathCase kPathCases[] = {
    {"Empty", L"", kFolder, L""},
    {"OthersOnly", L"C:\\a;%SystemRoot%\\b", L"C:\\a;%SystemRoot%\\b;C:\\Program Files\\Skorvik",
     L"C:\\a;%SystemRoot%\\b"},
    {"EndsInSeparator", L"C:\\a;", L"C:\\a;C:\\Program Files\\Skorvik", L"C:\\a;"},
    {"AlreadyThere", L"C:\\a;C:\\Program Files\\Skorvik;C:\\b",
     L"C:\\a;C:\\Program Files\\Skorvik;C:\\b", L"C:\\a;C:\\b"},
    {"OtherCaseQuotedOrTrailingSeparator",
     L"c:\\program files\\SKORVIK\\;\"C:\\Program Files\\Skorvik\";C:\\Program Files\\Skorvik/",
     L"c:\\program files\\SKORVIK\\;\"C:\\Program Files\\Skorvik\";C:\\Program Files\\Skorvik/",
     L""},
    {"FoldersThatOnlyStartAlike",
     L"C:\\Program Files\\Skorvik2;C:\\Program Files\\Skorvik\\tools;C:\\Program Files",
     L"C:\\Program Files\\Skorvik2;C:\\Program Files\\Skorvik\\tools;C:\\Program "
     L"Files;C:\\Program Files\\Skorvik",
     L"C:\\Program Files\\Skorvik2;C:\\Program Files\\Skorvik\\tools;C:\\Program Files"},
    {"EmptyEntriesOfOthersKept", L"C:\\a;;C:\\Program Files\\Skorvik;;C:\\b",
     L"C:\\a;;C:\\Program Files\\Skorvik;;C:\\b", L"C:\\a;;;C:\\b"},
    {"FirstAndLast", L"C:\\Program Files\\Skorvik;C:\\a;C:\\Program Files\\Skorvik",
     L"C:\\Program Files\\Skorvik;C:\\a;C:\\Program Files\\Skorvik", L"C:\\a"},
};

// Makes gtest show a failing case by its name rather than by its bytes.
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class PathList : public testing::TestWithParam<PathCase> {};

TEST_P(PathList, AddsOnceAndRemovesOnlyTheFolder) {
    const PathCase& c = GetParam();
    EXPECT_EQ(PathWithFolder(c.path, kFolder), c.added);
    EXPECT_EQ(PathWithoutFolder(c.path, kFolder), c.removed);
}

// Each instance is named after its case, so a failure reads as
// Cases/PathList.AddsOnceAndRemovesOnlyTheFolder/Empty.
INSTANTIATE_TEST_SUITE_P(Cases, PathList, testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// skorvik-path.exe against the prefix's real system PATH, made longer than NSIS's strings.
constexpr wchar_t kEnvironmentKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// Holds a registry PATH value with its type. The defaulted comparison includes the type, so a
// REG_EXPAND_SZ that turns into REG_SZ fails the test even when the text is the same.
struct RegistryPath {
    std::wstring text;
    DWORD type = REG_NONE;
    bool operator==(const RegistryPath&) const = default;
};

void PrintTo(const RegistryPath& value, std::ostream* out) {
    *out << (value.type == REG_EXPAND_SZ ? "REG_EXPAND_SZ "
             : value.type == REG_SZ      ? "REG_SZ "
                                         : "type ")
         << testing::PrintToString(value.text);
}

// The first call only asks for the size in bytes. If the value cannot be read, the result is empty
// text of type REG_NONE. RRF_NOEXPAND keeps entries such as %SystemRoot% unexpanded.
RegistryPath ReadSystemPath() {
    RegistryPath value;
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kEnvironmentKey, L"Path", RRF_RT_ANY | RRF_NOEXPAND,
                     &value.type, nullptr, &bytes) != ERROR_SUCCESS)
        return {};
    value.text.resize(bytes / sizeof(wchar_t));
    RegGetValueW(HKEY_LOCAL_MACHINE, kEnvironmentKey, L"Path", RRF_RT_ANY | RRF_NOEXPAND,
                 &value.type, value.text.data(), &bytes);
    // The byte count includes the terminating null, so the text is cut at its first null. For
    // example, "C:\a" with its terminator is 10 bytes, which gives 5 characters and then 4 after
    // the cut.
    value.text.resize(wcsnlen(value.text.c_str(), value.text.size()));
    return value;
}

void WriteSystemPath(const RegistryPath& value) {
    HKEY key = nullptr;
    // An ASSERT in a void function returns at once, so a key that cannot be opened is never
    // written or closed.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    // The length includes the terminating null: 4 characters are written as 10 bytes.
    const auto bytes = static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(RegSetValueExW(key, L"Path", 0, value.type,
                             reinterpret_cast<const BYTE*>(value.text.c_str()), bytes),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// A top-level window (broadcasts skip message-only ones) that counts the environment's
// WM_SETTINGCHANGE.
class SettingChangeWatch {
public:
    // Registers a class and creates a hidden 1 by 1 popup window in this thread. Run's message
    // loop is what delivers messages to it.
    SettingChangeWatch() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"SkorvikSettingChangeWatch";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    }
    ~SettingChangeWatch() { DestroyWindow(window_); }

    // The counter is static because the window procedure is static. It is shared by every watch
    // and is never reset.
    static int Count() { return count_; }

    // Runs the helper, answering messages (the broadcast among them) until it ends.
    DWORD Run(const std::wstring& arguments) {
        // The helper's path comes from SKORVIK_PATH_HELPER and is quoted, so a path with spaces
        // stays one argument.
        std::wstring line = L"\"" SKORVIK_PATH_HELPER L"\" " + arguments;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        // CreateProcessW may write to the command-line buffer, which is why it gets line.data(). A
        // failed start returns 1000 plus the error code, which cannot be mistaken for the helper's
        // exit codes 0 or 2.
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            return 1000 + GetLastError();
        CloseHandle(process.hThread);
        const ULONGLONG deadline = GetTickCount64() + 20000;
        // Waits up to 100 ms at a time for the helper to end or for input, and dispatches any
        // pending messages. That way the helper's setting-change broadcast is answered instead of
        // being left waiting on this window.
        while (GetTickCount64() < deadline &&
               MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 100, QS_ALLINPUT) !=
                   WAIT_OBJECT_0) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
        // If the helper is still running after 20 seconds, it is killed. The returned code then
        // stays STILL_ACTIVE, which no test expects.
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process.hProcess, &code);
        if (code == STILL_ACTIVE) TerminateProcess(process.hProcess, 999);
        CloseHandle(process.hProcess);
        return code;
    }

private:
    // Counts only WM_SETTINGCHANGE messages whose lParam names "Environment". Every message also
    // goes to DefWindowProcW.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_SETTINGCHANGE && lParam &&
            std::wstring(reinterpret_cast<const wchar_t*>(lParam)) == L"Environment")
            ++count_;
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static inline int count_ = 0;
    HWND window_ = nullptr;
};

// Each test starts from a system PATH longer than 1500 characters, written as REG_EXPAND_SZ, and
// TearDown puts back the PATH that was there before.
class PathHelper : public testing::Test {
protected:
    void SetUp() override {
        original_ = ReadSystemPath();
        long_.type = REG_EXPAND_SZ;
        long_.text = original_.text;
        // Folders whose spelling must survive: a variable left unexpanded, one that only
        // starts like the install folder.
        long_.text += L";%SystemRoot%\\skorvik-test;C:\\skorvik-test\\Skorvik2";
        // Numbered folders that do not exist are appended until the text passes 1500 characters,
        // so their number depends on how long the machine's own PATH is.
        for (int i = 0; long_.text.size() <= 1500; ++i)
            long_.text += L";C:\\skorvik-test\\a folder that is not there " + std::to_wstring(i);
        WriteSystemPath(long_);
    }
    // TearDown also runs after a failed assertion, so the machine's PATH is restored in every
    // case.
    void TearDown() override { WriteSystemPath(original_); }

    static constexpr wchar_t kInstallFolder[] = L"C:\\skorvik-test\\Skorvik";
    RegistryPath original_;
    RegistryPath long_;
    // The watch is a member, so its window exists before any Run and is destroyed with the
    // fixture.
    SettingChangeWatch watch_;
};

TEST_F(PathHelper, AddsItsFolderOnceAndRemovesOnlyIt) {
    // The folder is passed in quotes here and without quotes in the REG_SZ test, so the helper
    // must accept both forms.
    const std::wstring folder = std::wstring(L"\"") + kInstallFolder + L"\"";
    // Adding appends ";" and the folder, and keeps the value type.
    const RegistryPath added{long_.text + L";" + kInstallFolder, REG_EXPAND_SZ};
    ASSERT_GT(long_.text.size(), 1024u);

    ASSERT_EQ(watch_.Run(L"add " + folder), 0u);
    EXPECT_EQ(ReadSystemPath(), added);
    EXPECT_EQ(SettingChangeWatch::Count(), 1);

    // A second add of the same folder leaves the value as it was.
    ASSERT_EQ(watch_.Run(L"add " + folder), 0u);
    EXPECT_EQ(ReadSystemPath(), added);

    ASSERT_EQ(watch_.Run(L"remove " + folder), 0u);
    EXPECT_EQ(ReadSystemPath(), long_);
    // Three runs, one of which changed nothing, together gave two broadcasts.
    EXPECT_EQ(SettingChangeWatch::Count(), 2);
}

TEST_F(PathHelper, KeepsAPlainStringAPlainString) {
    // The same long text is rewritten as REG_SZ before the helper runs, and the helper must not
    // turn it into REG_EXPAND_SZ.
    long_.type = REG_SZ;
    WriteSystemPath(long_);
    ASSERT_EQ(watch_.Run(std::wstring(L"add ") + kInstallFolder), 0u);
    EXPECT_EQ(ReadSystemPath(), (RegistryPath{long_.text + L";" + kInstallFolder, REG_SZ}));
}

TEST_F(PathHelper, RefusesAWrongCommandLine) {
    // No arguments, a verb without a folder, an unknown verb, a folder that holds a separator and
    // an empty quoted folder must each end with exit code 2 and leave PATH untouched.
    for (const wchar_t* arguments : {L"", L"add", L"put C:\\x", L"add C:\\x;C:\\y", L"add \"\""})
        EXPECT_EQ(watch_.Run(arguments), 2u) << arguments;
    EXPECT_EQ(ReadSystemPath(), long_);
}

}  // namespace
