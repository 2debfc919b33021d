#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A TLS client connection over a TCP connection that already stands. It lives in a module of
// its own (skorvik_tls), loaded on the first https hop: the network library it needs brings
// Kerberos, GSSAPI, libproxy and the resolver library with it, which every start-up would
// otherwise load for a redirect that seldom comes. Texts are UTF-8.
//
// The events are called from the event loop, one at a time, and must not throw.
class TlsChannel {
public:
    struct Events {
        std::function<void()> encrypted;  // the certificate checked out; the request may go
        std::function<void(const std::vector<std::string>& reasons)> refused;  // it did not
        std::function<void()> readable;
        std::function<void()> wrote;
        std::function<void()> closed;                           // by the server
        std::function<void(const std::string& reason)> failed;  // any other way the line broke
    };

    virtual ~TlsChannel() = default;

    // Takes over the connected descriptor and starts the handshake, the chain checked against
    // the system's trust store and `peerName` against the certificate. An empty string once
    // under way, or why the descriptor could not be taken.
    virtual std::string start(int descriptor, const std::string& peerName) = 0;
    virtual void write(std::string_view bytes) = 0;
    virtual std::string readAll() = 0;
};

// A channel from the module, or none when the module cannot be loaded or has no TLS library.
std::unique_ptr<TlsChannel> openTlsChannel(TlsChannel::Events events);

// What the module exports; the number follows any change of the interface above.
extern "C" {
using OpenTlsChannelFunction = TlsChannel* (*)(TlsChannel::Events* events);
}
#define SKORVIK_OPEN_TLS_CHANNEL "skorvik_open_tls_channel_2"
