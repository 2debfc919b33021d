#include "platform/posix/name_lookup.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <system_error>
#include <thread>

#include "core/error/exception.h"
#include "core/http/socket_error.h"
#include "platform/posix/socket_errno.h"

std::vector<SocketAddress> resolveHost(const std::string& asciiName) {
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

void resolveOnThread(std::string asciiName,
                     std::function<void(std::vector<SocketAddress>)> answer) {
    try {
        std::thread([name = std::move(asciiName), answer = std::move(answer)] {
            answer(resolveHost(name));
        }).detach();
    } catch (const std::system_error& error) {
        throw ESockError(socketErrorMessage(windowsSocketsNumber(error.code().value())));
    }
}
