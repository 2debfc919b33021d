#include "platform/win32/standard_output.h"

#include <algorithm>

#include "platform/win32/text.h"

namespace {

constexpr std::string_view kEraseToEndOfLine = "\x1b[K";
// Some consoles fail a WriteConsoleW of much more than 64 KiB.
constexpr std::size_t kConsolePiece = 8192;

// Where a UTF-8 sequence that `bytes` leaves unfinished starts, or its size.
std::size_t CompleteLength(std::string_view bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if (byte < 0x80) return size;
        if (byte < 0xC0) continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        return length > back ? size - back : size;
    }
    return size;
}

// What a write to a pipe whose reader has closed it fails with: Windows' own pipes give the
// first two, a Unix pipe under Wine the third.
bool ReaderGone(DWORD error) {
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
           error == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace

StandardOutput::StandardOutput(DWORD which, bool tryVirtualTerminal)
    : handle_(GetStdHandle(which)) {
    if (handle_ == INVALID_HANDLE_VALUE) handle_ = nullptr;
    console_ = handle_ && GetConsoleMode(handle_, &originalMode_);
    if (console_ && tryVirtualTerminal)
        virtualTerminal_ = SetConsoleMode(
            handle_, originalMode_ | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

StandardOutput::~StandardOutput() {
    if (virtualTerminal_) SetConsoleMode(handle_, originalMode_);
}

int StandardOutput::Width() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!console_ || !GetConsoleScreenBufferInfo(handle_, &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void StandardOutput::Write(std::string_view bytes) {
    if (!handle_ || gone_) return;
    if (!console_) return WriteBytes(bytes);
    pending_ += bytes;
    const std::size_t complete = CompleteLength(pending_);
    std::string_view text = std::string_view(pending_).substr(0, complete);
    if (!virtualTerminal_) {
        for (std::size_t erase; (erase = text.find(kEraseToEndOfLine)) != text.npos;) {
            WriteText(WideFromUtf8(text.substr(0, erase)));
            EraseToEndOfLine();
            text.remove_prefix(erase + kEraseToEndOfLine.size());
        }
    }
    WriteText(WideFromUtf8(text));
    pending_.erase(0, complete);
}

void StandardOutput::WriteBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        // A Ctrl+C that ends a read at the moment this write starts may cancel it instead.
        if (!WriteFile(handle_, bytes.data(), piece, &written, nullptr)) {
            const DWORD error = GetLastError();
            gone_ = ReaderGone(error);
            if (error != ERROR_OPERATION_ABORTED) return;
        }
        bytes.remove_prefix(written);
    }
}

void StandardOutput::WriteText(std::wstring_view text) {
    while (!text.empty()) {
        std::size_t piece = std::min(text.size(), kConsolePiece);
        // Never between the two halves of a surrogate pair.
        if (piece < text.size() && IS_HIGH_SURROGATE(text[piece - 1])) --piece;
        DWORD written = 0;
        if (!WriteConsoleW(handle_, text.data(), static_cast<DWORD>(piece), &written, nullptr) &&
            GetLastError() != ERROR_OPERATION_ABORTED)
            return;
        text.remove_prefix(std::min<std::size_t>(written, piece));
    }
}

// Blanks from the cursor to the end of its line; the cursor stays where it is.
void StandardOutput::EraseToEndOfLine() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(handle_, &info)) return;
    const auto count = static_cast<DWORD>(std::max(0, info.dwSize.X - info.dwCursorPosition.X));
    DWORD done = 0;
    FillConsoleOutputCharacterW(handle_, L' ', count, info.dwCursorPosition, &done);
    FillConsoleOutputAttribute(handle_, info.wAttributes, count, info.dwCursorPosition, &done);
}
