// Skorvik.exe as a file and as a process: its resources, and a start that ends with 0.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>

#include <string>
#include <vector>

#include "core/query/ladder_host.h"
#include "support/win32/wait_limit.h"

namespace {

const wchar_t* const kProgram = SKORVIK_EXE;

#pragma pack(push, 2)
// One entry of an RT_GROUP_ICON resource as stored in the file. Packing to 2 keeps it at 14 bytes;
// natural alignment would pad the DWORD and misplace the second entry.
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

class ProgramFile : public testing::Test {
protected:
    void SetUp() override {
        // Maps the file only for its resources, so none of its code runs. Each test gets its own
        // mapping, which TearDown frees.
        module_ = LoadLibraryExW(kProgram, nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << GetLastError();
    }
    void TearDown() override { FreeLibrary(module_); }

    // Returns the raw bytes of one resource, or an empty string when the file lacks it, so callers
    // check the size before reading.
    std::string Resource(const wchar_t* name, const wchar_t* type) {
        HRSRC found = FindResourceW(module_, name, type);
        if (!found) return {};
        const auto* data = static_cast<const char*>(LockResource(LoadResource(module_, found)));
        return std::string(data, SizeofResource(module_, found));
    }

    HMODULE module_ = nullptr;
};

TEST_F(ProgramFile, MainIconHoldsA32AndA16PixelImageOf16Colours) {
    const std::string group = Resource(L"MAINICON", RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6u);
    WORD count = 0;
    // A group icon begins with three WORDs (reserved, type, count). The count sits at byte 4 and
    // the entries start at byte 6.
    memcpy(&count, group.data() + 4, sizeof count);
    ASSERT_EQ(count, 2);
    // Two entries make exactly 6 + 2 × 14 = 34 bytes, which also checks the packed size of
    // GroupIconEntry.
    ASSERT_EQ(group.size(), 6 + 2 * sizeof(GroupIconEntry));
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
        GroupIconEntry entry;
        memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        sizes.push_back(entry.width);
        EXPECT_EQ(entry.width, entry.height);
        EXPECT_EQ(entry.bitCount, 4);
        EXPECT_EQ(entry.colours, 16);
    }
    EXPECT_EQ(sizes, (std::vector<int>{32, 16}));
}

TEST_F(ProgramFile, VersionBlockCarriesNumbersInRussianAndNoDescriptiveText) {
    std::wstring path(kProgram);
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG(1, 0) puts 1 in the low word (minor) and 0 in the high word (major). With zero LS
    // words, both versions read 0.1.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 0));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(1, 0));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // Four bytes hold one language and code page pair. The string table key below is that pair in
    // hex: 0419 and 04E3 (1251).
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0419);
    EXPECT_EQ(translation[1], 1251);

    for (const wchar_t* name :
         {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
          L"OriginalFilename", L"ProductName", L"ProductVersion", L"Comments"}) {
        wchar_t* text = nullptr;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\041904E3\\") + name;
        // An absent string passes. A present one must be empty, either with length 0 or with a
        // leading null.
        if (VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&text), &length)) {
            EXPECT_TRUE(length == 0 || text[0] == L'\0') << name;
        }
    }
}

TEST_F(ProgramFile, ManifestAsksForCommonControls6AndSystemDpiAwareness) {
    // Resource 1 is the manifest used when an executable starts. Its XML text is searched for
    // exact fragments.
    const std::string manifest = Resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
    EXPECT_NE(manifest.find(">system</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos);
}

// Skorvik.exe started for one test; ended whatever the test's outcome, so that a failed check
// cannot leave it running with the test's output open (ctest would wait for it).
class StartedProgram {
public:
    // The path is quoted so that a path with spaces stays one argument. CreateProcessW may write
    // into the command line, hence the writable string buffer.
    StartedProgram() {
        std::wstring command = std::wstring(L"\"") + kProgram + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(kProgram, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &info_);
    }
    ~StartedProgram() {
        if (!started_) return;
        // Ends the process with exit code 1 whether or not it has already ended, then closes both
        // handles that CreateProcessW returned.
        TerminateProcess(info_.hProcess, 1);
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Started() const { return started_; }
    HANDLE Process() const { return info_.hProcess; }

    // Its main window once it is shown with its controls in place, or null after kWaitMs.
    HWND ShownWindow() const {
        // Polls every 20 ms, counting only the sleeps. A window counts only if this process owns
        // it, it is visible and its button already exists.
        for (DWORD waited = 0; waited < kWaitMs; waited += 20) {
            HWND candidate = FindWindowW(L"TMainForm", L"Skorvik, версия 0.1");
            DWORD owner = 0;
            if (candidate) GetWindowThreadProcessId(candidate, &owner);
            if (owner == info_.dwProcessId && IsWindowVisible(candidate) &&
                FindWindowExW(candidate, nullptr, L"Button", L"Получить данные"))
                return candidate;
            Sleep(20);
        }
        return nullptr;
    }

private:
    PROCESS_INFORMATION info_{};
    bool started_ = false;
};

TEST(Program, ShowsItsWindowAndEndsWithZeroWhenClosed) {
    StartedProgram program;
    ASSERT_TRUE(program.Started()) << GetLastError();
    HWND window = program.ShownWindow();
    ASSERT_NE(window, nullptr) << "Skorvik.exe showed no window within " << kWaitMs << " ms";
    // Posted, not sent, so this thread never waits inside the program's window procedure.
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(program.Process(), kWaitMs), WAIT_OBJECT_0)
        << "Skorvik.exe did not end within " << kWaitMs << " ms of its window's close";
    // Starts at 1 so that a failed read cannot pass as a clean exit.
    DWORD exitCode = 1;
    GetExitCodeProcess(program.Process(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
}

// Skorvik.exe queries the ladder host it was built with, a port of 127.0.0.1 in the test
// builds, where this test listens and says nothing: closing the window then ends the program at
// once.
TEST(Program, ClosingTheWindowDuringAQueryEndsTheProgramAtOnce) {
    const std::string host = BuiltInLadderHost();
    const std::string loopback = "127.0.0.1:";
    ASSERT_EQ(host.rfind(loopback, 0), 0u) << host << " is not on loopback";
    const int port = std::stoi(host.substr(loopback.size()));
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    // Bound before the program starts, so that its query reaches this listener; the bind fails if
    // another process holds the port.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << "port " << port << " taken";
    listen(listener, 1);

    StartedProgram program;
    ASSERT_TRUE(program.Started()) << GetLastError();
    HWND window = program.ShownWindow();
    ASSERT_NE(window, nullptr) << "Skorvik.exe showed no window within " << kWaitMs << " ms";
    HWND button = FindWindowExW(window, nullptr, L"Button", L"Получить данные");
    ASSERT_NE(button, nullptr);
    PostMessageW(button, BM_CLICK, 0, 0);

    // The query is under way once its connection is accepted.
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(listener, &ready);
    timeval wait{kWaitMs / 1000, 0};
    // Winsock ignores the first argument. The wait is kWaitMs in whole seconds, and the listener
    // reads as ready once a connection is pending.
    ASSERT_EQ(select(0, &ready, nullptr, nullptr, &wait), 1)
        << "Skorvik.exe did not connect to " << host << " within " << kWaitMs << " ms";
    // Accepted but never answered, so the query is still waiting when the window is closed.
    SOCKET client = accept(listener, nullptr, nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(program.Process(), 3000), WAIT_OBJECT_0)
        << "the program waited for its query";
    DWORD exitCode = 1;
    GetExitCodeProcess(program.Process(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
    closesocket(client);
    closesocket(listener);
    WSACleanup();
}

}  // namespace
