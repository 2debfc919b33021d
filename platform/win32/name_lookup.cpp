/*
 * Turns a host into socket addresses. Text that parses as an IPv4 or IPv6 address is used as it
 * is, and any other name goes to a resolver on a detached thread. That thread and the NameLookup
 * share one block under a mutex. The thread stores its results and calls `done` if it is still
 * set, and the destructor clears `done` under the same lock, so the callback cannot start after
 * the destructor has returned. Take moves the results out under the lock.
 */
#include "platform/win32/name_lookup.h"

#include <ws2tcpip.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/win32/text.h"

namespace {

// IPv4 is tried first; only the family and address are filled, and the port stays zero.
std::optional<sockaddr_storage> AddressFromText(const std::string& text) {
    sockaddr_storage address{};
    auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
    if (inet_pton(AF_INET, text.c_str(), &in4->sin_addr) == 1) {
        in4->sin_family = AF_INET;
        return address;
    }
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (inet_pton(AF_INET6, text.c_str(), &in6->sin6_addr) == 1) {
        in6->sin6_family = AF_INET6;
        return address;
    }
    return std::nullopt;
}

}  // namespace

// The thread owns a share of this; `done` is emptied when the lookup is let go.
struct NameLookup::Shared {
    std::mutex mutex;
    std::function<void()> done;
    std::vector<sockaddr_storage> found;
};

std::vector<sockaddr_storage> NameLookup::ResolveName(const std::wstring& name) {
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW* list = nullptr;
    std::vector<sockaddr_storage> found;
    // A failed lookup gives an empty list, the same as a name that stands for no address.
    if (GetAddrInfoW(name.c_str(), nullptr, &hints, &list) != 0) return found;
    for (ADDRINFOW* entry = list; entry; entry = entry->ai_next) {
        sockaddr_storage address{};
        // Each entry's ai_addrlen is copied as it stands into a zeroed sockaddr_storage.
        memcpy(&address, entry->ai_addr, entry->ai_addrlen);
        found.push_back(address);
    }
    FreeAddrInfoW(list);
    return found;
}

NameLookup::NameLookup(const std::string& host, const Resolver& resolve, std::function<void()> done)
    : shared_(std::make_shared<Shared>()) {
    if (const std::optional<sockaddr_storage> literal = AddressFromText(host)) {
        shared_->found = {*literal};
        done();
        return;
    }
    shared_->done = std::move(done);
    // The thread holds its own copy of the shared pointer, so the block outlives a NameLookup that
    // is destroyed first; the name is converted to UTF-16 before the thread starts.
    std::thread([shared = shared_, resolve, name = WideFromUtf8(host)] {
        std::vector<sockaddr_storage> found = resolve(name);
        // Storing and calling happen under one lock: the destructor either waits until `done` has
        // returned, or clears it first so that it never runs.
        std::lock_guard lock(shared->mutex);
        shared->found = std::move(found);
        if (shared->done) shared->done();
    }).detach();
}

NameLookup::~NameLookup() {
    std::lock_guard lock(shared_->mutex);
    shared_->done = nullptr;
}

std::vector<sockaddr_storage> NameLookup::Take() {
    std::lock_guard lock(shared_->mutex);
    // The lock keeps the move from racing with the thread's store.
    return std::move(shared_->found);
}
