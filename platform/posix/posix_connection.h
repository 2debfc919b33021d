#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/http/http_fetch.h"
#include "core/http/tls_session.h"
#include "platform/posix/socket_address.h"
#include "platform/posix/tcp_socket.h"

// One hop's connection for the core's HttpFetch on a non-blocking POSIX socket: the socket,
// the TLS session over it and the records the socket has not taken yet. It carries out the
// fetch's connection steps and turns the socket's readiness into the fetch's inputs; the driver
// that owns it waits for what WantsRead() and WantsWrite() say, on Descriptor(), and does the
// rest: the lookup, the time limit and the wait.
class PosixConnection {
public:
    // The TLS session for a connection to `host`; null when this system has none. It throws
    // TlsSession::Error when the session cannot be set up.
    using OpenTls = std::function<std::unique_ptr<TlsSession>(const std::string& host)>;

    PosixConnection(HttpFetch& fetch, OpenTls openTls);
    ~PosixConnection();
    PosixConnection(const PosixConnection&) = delete;
    PosixConnection& operator=(const PosixConnection&) = delete;

    // The lookup's result, which Connect names by index.
    void SetAddresses(std::vector<SocketAddress> addresses);
    std::size_t AddressCount() const noexcept { return addresses_.size(); }

    // The fetch's steps (ExchangeSteps' Connect, Watch, Send and StartTls).
    void Connect(std::size_t address, std::uint16_t port);
    void Watch(bool read, bool write);
    void Send(std::string_view bytes);
    void StartTls(const std::string& host);
    // Closes the socket and ends the TLS session.
    void Drop();

    // The socket, -1 when there is none.
    int Descriptor() const noexcept { return socket_.descriptor(); }
    // What the driver waits for on Descriptor() now.
    bool WantsRead() const noexcept;
    bool WantsWrite() const noexcept;

    // The socket turned readable or writable: one step of reading or writing, told to the fetch.
    void Readable();
    void Writable();

private:
    void Queue(std::string bytes);
    void Flush();
    void Take(std::string_view bytes);

    HttpFetch& fetch_;
    OpenTls openTls_;
    std::vector<SocketAddress> addresses_;
    TcpSocket socket_;
    bool connecting_ = false;  // writability tells the connect's outcome
    bool read_ = false;        // what the fetch watches, before TLS
    bool write_ = false;
    std::unique_ptr<char[]> buffer_;  // what one receive brings
    std::unique_ptr<TlsSession> tls_;
    std::string outgoing_;  // TLS records the socket has not taken yet
};
