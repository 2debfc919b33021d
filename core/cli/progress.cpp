#include "core/cli/progress.h"

#include <string>

#include "core/text/control_text.h"
#include "core/text/utf8_text.h"

namespace {

// Carriage return, then erase to the end of the line.
constexpr std::string_view kClearLine = "\r\x1b[K";

constexpr int kWidthUnknown = 80;

}  // namespace

Progress::Progress(bool wanted, Console& console)
    : console_(console), on_(wanted && console.ErrIsTerminal()) {}

Progress::~Progress() { Clear(); }

void Progress::Show(std::size_t number, std::size_t count, std::string_view what) {
    if (!on_) return;
    const std::string line =
        '[' + std::to_string(number) + '/' + std::to_string(count) + "] " + VisibleControls(what);
    // A line that wraps cannot be rewritten with a carriage return.
    const int reported = console_.ErrWidth();
    const int width = reported > 1 ? reported : kWidthUnknown;
    console_.Err(std::string(kClearLine) +
                 FirstUtf16Units(line, static_cast<std::size_t>(width - 1)));
    shown_ = true;
}

void Progress::Clear() {
    if (!shown_) return;
    console_.Err(kClearLine);
    shown_ = false;
}
