#include "cli/input.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "cli/interrupt.h"
#include "core/exception.h"

namespace {

[[noreturn]] void CannotRead(const QString& path, int error) {
    throw Exception(QStringLiteral("Cannot read %1: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(error)))
                        .toStdString());
}

}  // namespace

QByteArray ReadInput(const QString& path) {
    const bool standardInput = path == QLatin1StringView("-");
    const int fd =
        standardInput ? STDIN_FILENO : open(QFile::encodeName(path), O_RDONLY | O_CLOEXEC);
    if (fd < 0) CannotRead(path, errno);
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, got);
            continue;
        }
        const int error = got < 0 ? errno : 0;
        if (error == EINTR && !Interrupt::Requested()) continue;
        if (!standardInput) close(fd);
        if (error == EINTR) throw EAbort(std::string());
        if (error != 0) CannotRead(path, error);
        return bytes;
    }
}
