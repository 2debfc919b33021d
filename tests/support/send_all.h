#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <string_view>

// Sends all of `bytes` on a connected socket, or as much as the peer takes before it goes; no
// SIGPIPE when it has gone.
inline void SendAll(int socket, std::string_view bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t put = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put <= 0) break;
        sent += static_cast<size_t>(put);
    }
}
