// The console and standard streams of a console program, driven from tests/cli/win32/console-test
// under Wine, on pipes and on a pseudo-terminal.
//   console_probe echo TEXT...        each TEXT and LF on standard output, a byte a write
//   console_probe cat                 standard input to standard output
//   console_probe progress [plain]    a progress line on standard error, rewritten and cleared,
//                                     then "done"; plain: as on a console without escape codes
//   console_probe wait                "before", then waits up to 20 s for Ctrl+C
//   console_probe read                "before", then standard input to standard output
// Exits with 130 when Ctrl+C ended it, 0 otherwise, 2 for an unknown command.
#include <windows.h>

#include <string>
#include <string_view>

#include "core/error/exception.h"
#include "platform/win32/ctrl_c.h"
#include "platform/win32/standard_input.h"
#include "platform/win32/standard_output.h"
#include "platform/win32/text.h"

namespace {

constexpr int kInterrupted = 130;

int Progress(bool plain) {
    StandardOutput err(STD_ERROR_HANDLE, !plain);
    StandardOutput out(STD_OUTPUT_HANDLE, !plain);
    err.Write("\r\x1b[K[1/2] a long first query");
    err.Write("\r\x1b[K[2/2] b");
    err.Write("\r\x1b[K");
    out.Write("done\n");
    return 0;
}

int Wait() {
    StandardOutput out(STD_OUTPUT_HANDLE);
    out.Write("before\n");
    if (WaitForSingleObject(ctrl_c::Event(), 20000) != WAIT_OBJECT_0) return 0;
    return kInterrupted;
}

int Copy(bool announce) {
    StandardOutput out(STD_OUTPUT_HANDLE);
    if (announce) out.Write("before\n");
    try {
        out.Write(ReadStandardInput());
    } catch (const EAbort&) {
        return kInterrupted;
    } catch (const Exception& e) {
        StandardOutput(STD_ERROR_HANDLE).Write(e.Message() + "\n");
        return 1;
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    ctrl_c::Install();
    const std::wstring_view command = argc > 1 ? argv[1] : L"";
    if (command == L"echo") {
        StandardOutput out(STD_OUTPUT_HANDLE);
        for (int i = 2; i < argc; ++i) {
            for (char byte : Utf8FromWide(argv[i])) out.Write(std::string_view(&byte, 1));
            out.Write("\n");
        }
        return 0;
    }
    if (command == L"cat") return Copy(false);
    if (command == L"read") return Copy(true);
    if (command == L"wait") return Wait();
    if (command == L"progress") return Progress(argc > 2 && argv[2] == std::wstring_view(L"plain"));
    return 2;
}
