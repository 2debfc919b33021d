#pragma once

#include <winsock2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A host's addresses for a GET on Windows sockets. A name is looked up on a thread of its own
// that nothing waits for: a lookup that hangs never holds up the program, and one that was let
// go (the exchange ended, the program closes) tells nobody. An address written as such is read
// from its text: the resolver is never asked and no thread starts.
class NameLookup {
public:
    // The addresses a name stands for, in the order they are tried; none when it stands for
    // none. It runs on the lookup thread.
    using Resolver = std::function<std::vector<sockaddr_storage>(const std::wstring& name)>;

    // Windows' resolver, for TCP.
    static std::vector<sockaddr_storage> ResolveName(const std::wstring& name);

    // `done` runs once the addresses are there, on the lookup thread (or, for an address
    // written as such, at once), unless the lookup has been let go by then. It must only
    // signal the thread that waits: post a message, set an event.
    NameLookup(const std::string& host, const Resolver& resolve, std::function<void()> done);
    // Lets the lookup go.
    ~NameLookup();
    NameLookup(const NameLookup&) = delete;
    NameLookup& operator=(const NameLookup&) = delete;

    // What was found, once `done` has run.
    std::vector<sockaddr_storage> Take();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
