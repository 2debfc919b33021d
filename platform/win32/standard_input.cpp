#include "platform/win32/standard_input.h"

#include <windows.h>

#include "core/error/exception.h"
#include "platform/win32/ctrl_c.h"
#include "platform/win32/system_message.h"
#include "platform/win32/text.h"

namespace {

constexpr std::size_t kFirstPiece = 64 * 1024;
constexpr DWORD kConsolePiece = 4096;

[[noreturn]] void CannotRead(DWORD error) {
    if (ctrl_c::Pressed()) throw EAbort(std::string());
    throw Exception(SystemMessage(error));
}

std::string ReadConsoleText(HANDLE input) {
    std::wstring text;
    std::wstring piece(kConsolePiece, L'\0');
    const ctrl_c::CancelsBlockingIo cancels;
    for (;;) {
        if (ctrl_c::Pressed()) throw EAbort(std::string());
        DWORD got = 0;
        if (!ReadConsoleW(input, piece.data(), kConsolePiece, &got, nullptr))
            CannotRead(GetLastError());
        // A line read before a Ctrl+C came in still ends with the press.
        if (ctrl_c::Pressed()) throw EAbort(std::string());
        if (got == 0 || piece[0] == L'\x1a') break;
        text.append(piece.data(), got);
    }
    std::wstring lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != L'\r' || i + 1 == text.size() || text[i + 1] != L'\n') lines += text[i];
    return Utf8FromWide(lines);
}

}  // namespace

// A buffer that doubles as it fills, so that every byte is copied a bounded number of times
// however a pipe splits what it carries.
std::string ReadToEnd(HANDLE input) {
    std::string bytes(kFirstPiece, '\0');
    std::size_t size = 0;
    const ctrl_c::CancelsBlockingIo cancels;
    for (;;) {
        if (ctrl_c::Pressed()) throw EAbort(std::string());
        if (size == bytes.size()) bytes.resize(size * 2);
        const DWORD room = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - size, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(input, bytes.data() + size, room, &got, nullptr)) {
            const DWORD error = GetLastError();
            // The writing end of a pipe closed: that is its end.
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
            CannotRead(error);
        }
        if (got == 0) break;
        size += got;
    }
    bytes.resize(size);
    return bytes;
}

std::string ReadStandardInput() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return {};
    DWORD mode = 0;
    return GetConsoleMode(input, &mode) ? ReadConsoleText(input) : ReadToEnd(input);
}
