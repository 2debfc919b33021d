#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/socket_address.h"

// A host's addresses for a GET on POSIX sockets. A name is looked up on a thread of its own
// that nothing waits for: a resolver that hangs never holds up the program, and a lookup that
// was let go (the exchange ended, the program closes) tells nobody. An address written as such
// is read from its text: the resolver is never asked and no thread starts.
//
// The end of a lookup shows as a descriptor turning readable, so that a poll loop or a socket
// notifier waits for it beside the connection's socket.
class NameLookup {
public:
    // The addresses a name in its ASCII form stands for, in the order they are tried; none
    // when it stands for none. It runs on the lookup thread.
    using Resolver = std::function<std::vector<SocketAddress>(const std::string& asciiName)>;

    // getaddrinfo's addresses for TCP, each host once.
    static std::vector<SocketAddress> ResolveName(const std::string& asciiName);

    // The name the resolver is asked for `host` (UTF-8), in its ASCII form; empty for a name
    // that has none, or whose form is not certain (one the window's earlier conversion read
    // otherwise), which then stands for no address.
    static std::string AsciiName(const std::string& host);

    // Throws ESockError when no thread or descriptor can be had, or, for a name, libidn2 cannot
    // be loaded.
    NameLookup(const std::string& host, const Resolver& resolve);
    // Lets the lookup go; a late answer frees only what it holds.
    ~NameLookup();
    NameLookup(const NameLookup&) = delete;
    NameLookup& operator=(const NameLookup&) = delete;

    // Readable once the addresses are there, and from then on; valid while the lookup lives.
    int WakeFd() const noexcept { return wakeFd_; }
    // Whether the addresses are there, without waiting.
    bool Done() const;
    // What was found, once WakeFd() has turned readable.
    std::vector<SocketAddress> Take();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    int wakeFd_ = -1;
};
