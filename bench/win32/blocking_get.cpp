/*
 * Fetches a page with blocking Winsock calls and returns only its body.
 */
#include "blocking_get.h"

#include <winsock2.h>
#include <ws2tcpip.h>

std::string BlockingGet(const std::string& host, const std::string& port, const std::string& path) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return {};
    // Only the first address the lookup found is tried.
    SOCKET s = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    std::string answer;
    if (s != INVALID_SOCKET &&
        connect(s, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0) {
        // HTTP/1.0 without keep-alive makes the site close the connection after its answer, which
        // is what ends the receive loop below.
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + host + "\r\n\r\n";
        if (send(s, request.data(), static_cast<int>(request.size()), 0) ==
            static_cast<int>(request.size())) {
            char buffer[64 * 1024];
            for (int got; (got = recv(s, buffer, sizeof buffer, 0)) > 0;)
                answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    if (s != INVALID_SOCKET) closesocket(s);
    freeaddrinfo(found);
    const std::size_t body = answer.find("\r\n\r\n");
    // The body starts after the first blank line; an answer with no blank line, including no
    // answer at all, gives an empty string.
    return body == std::string::npos ? std::string() : answer.substr(body + 4);
}
