#include "cli/input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "cli/interrupt.h"
#include "core/error/exception.h"

namespace {

[[noreturn]] void CannotRead(const QString& path, int error) {
    throw Exception(QStringLiteral("Cannot read %1: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(error)))
                        .toStdString());
}

constexpr qsizetype kFirstPiece = 64 * 1024;

// The rest of `fd` in a buffer that doubles as it fills, so that every byte is copied a
// bounded number of times however the input is split: a pipe or a terminal gives a piece at a
// time, of any size, with any pause between.
QByteArray ReadToEnd(int fd, const QString& path) {
    QByteArray bytes(kFirstPiece, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) bytes.resize(size * 2);
        // A Ctrl+C that came before the read began interrupts no read.
        if (Interrupt::Requested()) throw EAbort(std::string());
        const ssize_t got = read(fd, bytes.data() + size, static_cast<size_t>(bytes.size() - size));
        if (got > 0) {
            size += got;
            continue;
        }
        const int error = got < 0 ? errno : 0;
        if (error == EINTR && !Interrupt::Requested()) continue;
        if (error == EINTR) throw EAbort(std::string());
        if (error != 0) CannotRead(path, error);
        bytes.truncate(size);
        return bytes;
    }
}

}  // namespace

InputBytes::InputBytes(InputBytes&& other) noexcept
    : mapped_(std::exchange(other.mapped_, nullptr)),
      mappedSize_(std::exchange(other.mappedSize_, 0)),
      bytes_(std::move(other.bytes_)) {}

InputBytes& InputBytes::operator=(InputBytes&& other) noexcept {
    InputBytes gone(std::move(*this));
    mapped_ = std::exchange(other.mapped_, nullptr);
    mappedSize_ = std::exchange(other.mappedSize_, 0);
    bytes_ = std::move(other.bytes_);
    return *this;
}

InputBytes::~InputBytes() {
    bytes_ = QByteArray();
    if (mapped_) munmap(mapped_, mappedSize_);
}

// A saved page of a hundred MiB is read in about the time the parse takes: mapped, its bytes
// are neither copied nor given fresh pages one fault at a time.
InputBytes ReadInput(const QString& path) {
    InputBytes input;
    if (path == QLatin1StringView("-")) {
        input.bytes_ = ReadToEnd(STDIN_FILENO, path);
        return input;
    }
    const int fd = open(QFile::encodeName(path), O_RDONLY | O_CLOEXEC);
    if (fd < 0) CannotRead(path, errno);
    struct stat info = {};
    // A file whose size says nothing (one in /proc, a device) is read as a stream.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        info.st_size <= std::numeric_limits<qsizetype>::max()) {
        const auto size = static_cast<size_t>(info.st_size);
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (mapped != MAP_FAILED) {
            close(fd);
            input.mapped_ = mapped;
            input.mappedSize_ = size;
            input.bytes_ =
                QByteArray::fromRawData(static_cast<const char*>(mapped), qsizetype(size));
            return input;
        }
    }
    try {
        input.bytes_ = ReadToEnd(fd, path);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    return input;
}
