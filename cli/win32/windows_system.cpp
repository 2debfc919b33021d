#include "cli/win32/windows_system.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/ctrl_c.h"
#include "platform/win32/mapped_file.h"
#include "platform/win32/standard_input.h"

InputBytes WindowsInputReader::Read(const std::string& path) {
    if (path == "-") {
        auto bytes = std::make_shared<const std::string>(ReadStandardInput());
        return {bytes, *bytes};
    }
    MappedFile file = ReadWholeFile(path);
    return {std::move(file.owner), file.bytes};
}

SocketLoopLadderSite::SocketLoopLadderSite() : http_(ctrl_c::Event()) {}

LadderAnswer SocketLoopLadderSite::Get(const std::string& url) {
    auto body = std::make_shared<const std::string>(http_.Get(url));
    return {http_.Status(), std::move(body)};
}

std::int64_t CtrlCWaiting::NowMs() { return static_cast<std::int64_t>(GetTickCount64()); }

void CtrlCWaiting::Wait(std::int64_t ms) {
    const std::int64_t end = NowMs() + ms;
    for (std::int64_t left = ms; left > 0 && !ctrl_c::Pressed(); left = end - NowMs()) {
        const auto piece = static_cast<DWORD>(std::min<std::int64_t>(left, INFINITE - 1));
        if (WaitForSingleObject(ctrl_c::Event(), piece) == WAIT_OBJECT_0) return;
    }
}

bool CtrlCWaiting::Interrupted() { return ctrl_c::Pressed(); }
