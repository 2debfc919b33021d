#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>

// One address of a host as the socket calls take it: an IPv4 or IPv6 socket address (an IPv6
// one with its scope), the port left to the connect.
class SocketAddress {
public:
    // The address a resolver entry holds; none for a family other than IPv4 and IPv6.
    static std::optional<SocketAddress> from(const sockaddr* address, socklen_t length);
    // An address written as such ("127.0.0.1", "::1"); none for a name, and none for an
    // address with a scope ("fe80::1%lo"), which only the resolver reads.
    static std::optional<SocketAddress> fromText(const std::string& text);

    SocketAddress() = default;  // of no family, until one is read into it

    int family() const noexcept { return storage_.ss_family; }
    // The socket address for `port`, and its length.
    sockaddr_storage withPort(std::uint16_t port, socklen_t& length) const noexcept;

    // The same host: family, address and scope; the port does not count.
    bool operator==(const SocketAddress& other) const noexcept;

private:
    sockaddr_storage storage_{};
    socklen_t length_ = 0;
};
