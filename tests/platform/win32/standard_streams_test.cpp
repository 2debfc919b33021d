// A console program's standard streams on Windows pipes, as cmd.exe's "|" makes them: the
// bytes pass as they are both ways, and the end of the writer's pipe is the end of the input.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <thread>

namespace {

struct ProbeRun {
    DWORD status = 0;
    std::string out;
};

// console_probe with `arguments`, fed `input` through a pipe, its output read from another.
ProbeRun RunProbe(const std::wstring& arguments, const std::string& input) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite;
    EXPECT_TRUE(CreatePipe(&inRead, &inWrite, &inherit, 0));
    EXPECT_TRUE(CreatePipe(&outRead, &outWrite, &inherit, 0));
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring line = L"\"" CONSOLE_PROBE L"\" " + arguments;
    PROCESS_INFORMATION process = {};
    ProbeRun run;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "CreateProcessW: " << GetLastError();
        return run;
    }
    CloseHandle(inRead);
    CloseHandle(outWrite);
    // The writer runs beside the reader, so that neither waits on a full pipe.
    std::thread writer([&] {
        DWORD written = 0;
        WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
        CloseHandle(inWrite);
    });
    char piece[65536];
    DWORD got = 0;
    while (ReadFile(outRead, piece, sizeof piece, &got, nullptr) && got) run.out.append(piece, got);
    writer.join();
    CloseHandle(outRead);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return run;
}

TEST(StandardStreams, PassBytesThroughPipesAsTheyAre) {
    std::string bytes(
        "CR\rLF\nCRLF\r\nSUB\x1a"
        "after NUL\0after",
        32);
    std::mt19937 random(7);
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(random());
    const ProbeRun run = RunProbe(L"cat", bytes);
    EXPECT_EQ(run.status, 0u);
    EXPECT_TRUE(run.out == bytes) << run.out.size() << " bytes of " << bytes.size();
}

TEST(StandardStreams, WriteUtf8ToAPipe) {
    const ProbeRun run = RunProbe(L"echo \"Вася Пупкин\" €", "");
    EXPECT_EQ(run.status, 0u);
    EXPECT_EQ(run.out, "Вася Пупкин\n€\n");
}

}  // namespace
