#include "platform/posix/input_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "core/error/exception.h"
#include "platform/posix/interrupt.h"

namespace {

[[noreturn]] void CannotRead(int error) { throw Exception(std::strerror(error)); }

constexpr size_t kFirstPiece = 64 * 1024;

// The rest of `fd` in a buffer that doubles as it fills, so that every byte is copied a
// bounded number of times however the input is split: a pipe or a terminal gives a piece at a
// time, of any size, with any pause between.
std::shared_ptr<const std::string> ReadToEnd(int fd) {
    auto bytes = std::make_shared<std::string>();
    bytes->resize(kFirstPiece);
    size_t size = 0;
    for (;;) {
        if (size == bytes->size()) bytes->resize(size * 2);
        // A Ctrl+C that came before the read began interrupts no read.
        if (Interrupt::Requested()) throw EAbort(std::string());
        const ssize_t got = read(fd, bytes->data() + size, bytes->size() - size);
        if (got > 0) {
            size += static_cast<size_t>(got);
            continue;
        }
        const int error = got < 0 ? errno : 0;
        if (error == EINTR && !Interrupt::Requested()) continue;
        if (error == EINTR) throw EAbort(std::string());
        if (error != 0) CannotRead(error);
        bytes->resize(size);
        return bytes;
    }
}

InputBytes Whole(std::shared_ptr<const std::string> bytes) {
    const std::string_view view = *bytes;
    return {std::move(bytes), view};
}

// Unmaps when the last holder of the bytes lets go.
class Mapping {
public:
    Mapping(void* address, size_t size) : address_(address), size_(size) {}
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() { munmap(address_, size_); }

private:
    void* address_;
    size_t size_;
};

}  // namespace

// A saved page of a hundred MiB is read in about the time the parse takes: mapped, its bytes
// are neither copied nor given fresh pages one fault at a time.
InputBytes PosixInputReader::Read(const std::string& path) {
    if (path == "-") return Whole(ReadToEnd(STDIN_FILENO));
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) CannotRead(errno);
    struct stat info = {};
    // A file whose size says nothing (one in /proc, a device) is read as a stream.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<unsigned long long>(info.st_size) <= std::numeric_limits<size_t>::max()) {
        const auto size = static_cast<size_t>(info.st_size);
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (mapped != MAP_FAILED) {
            close(fd);
            auto mapping = std::make_shared<const Mapping>(mapped, size);
            return {std::move(mapping), {static_cast<const char*>(mapped), size}};
        }
    }
    try {
        InputBytes input = Whole(ReadToEnd(fd));
        close(fd);
        return input;
    } catch (...) {
        close(fd);
        throw;
    }
}
