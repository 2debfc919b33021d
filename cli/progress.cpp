#include "cli/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Carriage return, then erase to the end of the line.
constexpr char kClearLine[] = "\r\x1b[K";

// A line that wraps cannot be rewritten with a carriage return.
qsizetype TerminalWidth() {
    winsize size = {};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
    return 80;
}

}  // namespace

Progress::Progress(bool wanted) : on_(wanted && isatty(STDERR_FILENO)) {}

Progress::~Progress() { Clear(); }

void Progress::Show(qsizetype number, qsizetype count, const QString& what) {
    if (!on_) return;
    const QString line = QStringLiteral("[%1/%2] %3").arg(number).arg(count).arg(what);
    const QByteArray text = kClearLine + line.left(TerminalWidth() - 1).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
    shown_ = true;
}

void Progress::Clear() {
    if (!shown_) return;
    std::fputs(kClearLine, stderr);
    std::fflush(stderr);
    shown_ = false;
}
