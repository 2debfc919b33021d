#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/socket_address.h"

class QObject;

// Resolves a host name on a thread of the program's own (platform/posix) and hands the answer
// back as a queued call on the thread of `context`; destroying the lookup abandons it, and a
// late answer then frees only what it holds. A name outside ASCII is resolved in its ASCII
// form.
class HostLookup {
public:
    // Called with the addresses found, none when the name could not be resolved.
    using Done = std::function<void(std::vector<SocketAddress>)>;

    // An address written as such is answered without a lookup, yet also by a queued call.
    // `hostName` is UTF-8. Throws ESockError when no thread can be started.
    HostLookup(QObject* context, const std::string& hostName, Done done);
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // What the lookup's thread and its owner share; it lives as long as either holds it.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};
