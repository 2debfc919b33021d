#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/loopback_listener.h"
#include "support/send_all.h"

// A server on 127.0.0.1 that takes one connection, reads the client's first TLS record (its
// hello) whole, then sends `answer` in place of its own hello and closes its end: an empty
// answer is a close in the middle of the handshake. Waiting for the hello first makes sure the
// client is in its handshake when the answer comes. No wait lasts longer than kLimit.
class HelloServer {
public:
    static constexpr std::chrono::seconds kLimit{10};

    explicit HelloServer(std::string answer) : listener_(ListenOnLoopback(1, port_)) {
        thread_ = std::thread([this, answer = std::move(answer)] { Serve(answer); });
    }
    ~HelloServer() {
        thread_.join();
        close(listener_);
    }
    HelloServer(const HelloServer&) = delete;
    HelloServer& operator=(const HelloServer&) = delete;

    int port() const noexcept { return port_; }

private:
    static bool Readable(int socket) {
        pollfd watch{socket, POLLIN, 0};
        return poll(&watch, 1, static_cast<int>(kLimit / std::chrono::milliseconds(1))) == 1;
    }

    // Reads until the record header's length is in; false when the client goes or is silent.
    static bool ReadHello(int socket) {
        std::string record;
        while (record.size() < 5 ||
               record.size() < 5 + (size_t{static_cast<unsigned char>(record[3])} << 8 |
                                    static_cast<unsigned char>(record[4]))) {
            char buffer[4096];
            if (!Readable(socket)) return false;
            const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            record.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }

    void Serve(const std::string& answer) {
        if (!Readable(listener_)) return;
        const int socket = accept(listener_, nullptr, nullptr);
        if (socket < 0) return;
        if (ReadHello(socket)) {
            SendAll(socket, answer);
            shutdown(socket, SHUT_WR);
            // Until the client closes: what it sends after is read, so no reset overtakes the
            // close.
            char sink[4096];
            while (Readable(socket) && recv(socket, sink, sizeof sink, 0) > 0) {
            }
        }
        close(socket);
    }

    int port_ = 0;
    int listener_;
    std::thread thread_;
};
