/*
 * Windows input reader, waits and environment lookup for the command line. Standard input is read
 * whole into a shared string and a file is mapped; either way the returned InputBytes holds an
 * owner that keeps its bytes alive. Waits and the ladder site share the Ctrl+C event, so a press
 * ends a delay or abandons an exchange.
 */
#include "cli/win32/windows_system.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/win32/ctrl_c.h"
#include "platform/win32/mapped_file.h"
#include "platform/win32/standard_input.h"
#include "platform/win32/text.h"

InputBytes WindowsInputReader::Read(const std::string& path) {
    if (path == "-") {
        auto bytes = std::make_shared<const std::string>(ReadStandardInput());
        // The shared string is both the owner and what the view points into.
        return {bytes, *bytes};
    }
    MappedFile file = ReadWholeFile(path);
    return {std::move(file.owner), file.bytes};
}

std::optional<std::string> WindowsInputReader::CodePageText(std::string_view bytes) const {
    const std::optional<std::wstring> wide = WideFromAnsi(bytes);
    if (!wide) return std::nullopt;
    return Utf8FromWide(*wide);
}

SocketLoopLadderSite::SocketLoopLadderSite() : SocketLoopHttp(ctrl_c::Event()) {}

std::int64_t CtrlCWaiting::NowMs() { return static_cast<std::int64_t>(GetTickCount64()); }

void CtrlCWaiting::Wait(std::int64_t ms) {
    const std::int64_t end = NowMs() + ms;
    for (std::int64_t left = ms; left > 0 && !ctrl_c::Pressed(); left = end - NowMs()) {
        // INFINITE - 1 keeps a long wait from becoming an endless one.
        const auto piece = static_cast<DWORD>(std::min<std::int64_t>(left, INFINITE - 1));
        if (WaitForSingleObject(ctrl_c::Event(), piece) == WAIT_OBJECT_0) return;
    }
}

bool CtrlCWaiting::Interrupted() { return ctrl_c::Pressed(); }

std::optional<std::string> WideEnvironment(const char* name) {
    const std::wstring wide_name = WideFromUtf8(name);
    std::wstring value(64, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                     static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            // An empty variable, or a failure other than not found, gives an empty string rather
            // than none.
            return std::string();
        }
        // Too small: the length asked for counts the terminating zero.
        if (length >= value.size()) {
            // Example: a 100-character value returns 101 here; after resizing, the next call
            // returns 100, which fits.
            value.resize(length);
            continue;
        }
        value.resize(length);
        return Utf8FromWide(value);
    }
}
