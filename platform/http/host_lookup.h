#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "platform/http/socket_address.h"

class QObject;

// Resolves a host name on a thread of the program's own that nothing waits for, so that a
// resolver that never answers cannot hold the process once its window has closed (Qt's own
// lookup joins its threads at exit). The answer comes as a queued call on the thread of
// `context`; destroying the lookup abandons it, and a late answer then frees only what it holds.
class HostLookup {
public:
    // Called with the addresses found, none when the name could not be resolved.
    using Done = std::function<void(const QList<SocketAddress>&)>;

    // An address written as such is answered without a lookup, yet also by a queued call.
    // Throws ESockError when no thread can be started.
    HostLookup(QObject* context, const QString& hostName, Done done);
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // What the lookup's thread and its owner share; it lives as long as either holds it.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};
