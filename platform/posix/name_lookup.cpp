#include "platform/posix/name_lookup.h"

#include <dlfcn.h>
#include <idn2.h>
#include <netdb.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "core/error/exception.h"
#include "core/http/socket_error.h"
#include "platform/posix/socket_errno.h"

namespace {

[[noreturn]] void ThrowSystemError(int posixErrno) {
    throw ESockError(socketErrorMessage(windowsSocketsNumber(posixErrno)));
}

void Wake(int fd) noexcept {
    const std::uint64_t one = 1;
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// Labels of letters, digits, hyphens and underscores, none empty but after a last dot: what the
// window's earlier conversion gave an address for. libidn2 lets other ASCII through as it is
// (a space, "a..b"), which that conversion refused.
bool IsPlainHostName(const std::string& name) {
    std::size_t label = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '.') {
            if (label == 0) return false;
            label = 0;
            continue;
        }
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
        ++label;
    }
    return label > 0 || (name.size() > 1 && name.back() == '.');
}

// libidn2, and the libunistring it brings, would cost every start of the program about a
// millisecond, while only the lookup of a name needs them: they are loaded then, once.
struct Idn2 {
    decltype(&::idn2_to_ascii_8z) toAscii = nullptr;
    decltype(&::idn2_free) free = nullptr;
};

// The library of the interface idn2.h declares.
constexpr char kIdn2Library[] = "libidn2.so.0";

const Idn2& LoadedIdn2() {
    static const Idn2 idn2 = [] {
        void* library = ::dlopen(kIdn2Library, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            throw ESockError(std::string("Cannot load ") + kIdn2Library + ": " + ::dlerror());
        Idn2 loaded;
        loaded.toAscii =
            reinterpret_cast<decltype(loaded.toAscii)>(::dlsym(library, "idn2_to_ascii_8z"));
        loaded.free = reinterpret_cast<decltype(loaded.free)>(::dlsym(library, "idn2_free"));
        if (!loaded.toAscii || !loaded.free)
            throw ESockError(std::string(kIdn2Library) + " lacks idn2_to_ascii_8z or idn2_free");
        return loaded;
    }();
    return idn2;
}

}  // namespace

// The thread and the lookup each hold a share. The lookup's side closes the descriptor under
// the mutex when it lets go, so the thread only ever signals a descriptor that is open.
struct NameLookup::Shared {
    std::mutex mutex;
    int wakeFd = -1;
    bool done = false;
    std::vector<SocketAddress> found;

    void Answer(std::vector<SocketAddress> addresses) {
        const std::lock_guard lock(mutex);
        found = std::move(addresses);
        done = true;
        if (wakeFd >= 0) Wake(wakeFd);
    }
};

std::vector<SocketAddress> NameLookup::ResolveName(const std::string& asciiName) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    int result = ::getaddrinfo(asciiName.c_str(), nullptr, &hints, &found);
    if (result == EAI_BADFLAGS) {
        hints.ai_flags = 0;
        result = ::getaddrinfo(asciiName.c_str(), nullptr, &hints, &found);
    }
    std::vector<SocketAddress> addresses;
    if (result != 0) return addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        const std::optional<SocketAddress> address =
            SocketAddress::from(entry->ai_addr, entry->ai_addrlen);
        if (address && std::find(addresses.begin(), addresses.end(), *address) == addresses.end())
            addresses.push_back(*address);
    }
    ::freeaddrinfo(found);
    return addresses;
}

std::string NameLookup::AsciiName(const std::string& host) {
    const Idn2& idn2 = LoadedIdn2();
    char* converted = nullptr;
    if (idn2.toAscii(host.c_str(), &converted, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT) != IDN2_OK)
        return {};
    std::string name(converted);
    idn2.free(converted);
    return IsPlainHostName(name) ? name : std::string();
}

NameLookup::NameLookup(const std::string& host, const Resolver& resolve)
    : shared_(std::make_shared<Shared>()) {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) ThrowSystemError(errno);
    shared_->wakeFd = wakeFd_;
    if (const std::optional<SocketAddress> literal = SocketAddress::fromText(host)) {
        shared_->Answer({*literal});
        return;
    }
    std::string name = AsciiName(host);
    if (name.empty()) {
        shared_->Answer({});
        return;
    }
    try {
        std::thread lookup([shared = shared_, resolve, name = std::move(name)] {
            std::vector<SocketAddress> found;
            try {
                found = resolve(name);
            } catch (...) {
                // A resolver that fails has found nothing.
            }
            shared->Answer(std::move(found));
        });
        lookup.detach();
    } catch (const std::system_error& error) {
        ::close(wakeFd_);
        ThrowSystemError(error.code().value());
    }
}

NameLookup::~NameLookup() {
    const std::lock_guard lock(shared_->mutex);
    ::close(shared_->wakeFd);
    shared_->wakeFd = -1;
}

bool NameLookup::Done() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->done;
}

std::vector<SocketAddress> NameLookup::Take() {
    const std::lock_guard lock(shared_->mutex);
    return std::move(shared_->found);
}
