/*
 * Keeps one IPv4 or IPv6 socket address in sockaddr_storage with that family's exact length, read
 * either from a resolver's sockaddr or from numeric text. withPort returns a copy with the port
 * filled in for connect. Equality looks only at the host part.
 */
#include "platform/posix/socket_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

std::optional<SocketAddress> SocketAddress::from(const sockaddr* address, socklen_t length) {
    if (!address) return std::nullopt;
    // Other families, and lengths too short for the family, are refused, so the memcpy below never
    // reads past the caller's buffer.
    if (!(address->sa_family == AF_INET && length >= socklen_t(sizeof(sockaddr_in))) &&
        !(address->sa_family == AF_INET6 && length >= socklen_t(sizeof(sockaddr_in6))))
        return std::nullopt;
    SocketAddress result;
    // The length comes from the family, not from `length`, so a longer entry is cut to sockaddr_in
    // or sockaddr_in6.
    result.length_ = address->sa_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    std::memcpy(&result.storage_, address, result.length_);
    return result;
}

// inet_pton reads the text alone: the resolver, which may hang, is never asked.
std::optional<SocketAddress> SocketAddress::fromText(const std::string& text) {
    SocketAddress result;
    if (sockaddr_in in4{}; ::inet_pton(AF_INET, text.c_str(), &in4.sin_addr) == 1) {
        in4.sin_family = AF_INET;
        std::memcpy(&result.storage_, &in4, sizeof in4);
        result.length_ = sizeof in4;
        return result;
    }
    // A "%scope" suffix makes this parse fail, so sin6_scope_id is always 0 here.
    if (sockaddr_in6 in6{}; ::inet_pton(AF_INET6, text.c_str(), &in6.sin6_addr) == 1) {
        in6.sin6_family = AF_INET6;
        std::memcpy(&result.storage_, &in6, sizeof in6);
        result.length_ = sizeof in6;
        return result;
    }
    return std::nullopt;
}

sockaddr_storage SocketAddress::withPort(std::uint16_t port, socklen_t& length) const noexcept {
    sockaddr_storage storage = storage_;
    // htons stores the port in network byte order: 443 becomes the bytes 0x01 0xBB.
    if (family() == AF_INET)
        reinterpret_cast<sockaddr_in&>(storage).sin_port = htons(port);
    else
        reinterpret_cast<sockaddr_in6&>(storage).sin6_port = htons(port);
    length = length_;
    return storage;
}

bool SocketAddress::operator==(const SocketAddress& other) const noexcept {
    if (family() != other.family()) return false;
    if (family() == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(storage_);
        const auto& b = reinterpret_cast<const sockaddr_in&>(other.storage_);
        // Both values are in network byte order, so comparing them raw is enough.
        return a.sin_addr.s_addr == b.sin_addr.s_addr;
    }
    const auto& a = reinterpret_cast<const sockaddr_in6&>(storage_);
    const auto& b = reinterpret_cast<const sockaddr_in6&>(other.storage_);
    // The scope counts, so fe80::1 on two different interfaces compares unequal.
    return std::memcmp(&a.sin6_addr, &b.sin6_addr, sizeof a.sin6_addr) == 0 &&
           a.sin6_scope_id == b.sin6_scope_id;
}
