#include "platform/http/host_lookup.h"

#include <netdb.h>
#include <sys/socket.h>

#include <QMetaObject>
#include <QObject>
#include <QUrl>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/exception.h"
#include "platform/http/socket_error.h"

// What the lookup's thread and its owner share. The owner's side lets go of `context` and
// `done` under the mutex; the thread posts its answer only while they are still held.
struct HostLookup::Shared {
    std::mutex mutex;
    QObject* context = nullptr;
    Done done;
};

namespace {

using Shared = HostLookup::Shared;

QList<SocketAddress> resolve(const QByteArray& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    int result = ::getaddrinfo(name.constData(), nullptr, &hints, &found);
    if (result == EAI_BADFLAGS) {
        hints.ai_flags = 0;
        result = ::getaddrinfo(name.constData(), nullptr, &hints, &found);
    }
    QList<SocketAddress> addresses;
    if (result != 0) return addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        const std::optional<SocketAddress> address =
            SocketAddress::from(entry->ai_addr, entry->ai_addrlen);
        if (address && !addresses.contains(*address)) addresses.append(*address);
    }
    ::freeaddrinfo(found);
    return addresses;
}

// Runs on the context's thread; the owner may have let go since the call was posted.
void deliver(const std::shared_ptr<Shared>& shared, const QList<SocketAddress>& addresses) {
    HostLookup::Done done;
    {
        const std::lock_guard lock(shared->mutex);
        if (!shared->context) return;
        done = std::move(shared->done);
        shared->context = nullptr;
    }
    done(addresses);
}

// Only while the context is known to be there: the owner holds it, or the mutex is held and
// the owner has not let go.
void post(const std::shared_ptr<Shared>& shared, QList<SocketAddress> addresses) {
    QMetaObject::invokeMethod(
        shared->context, [shared, addresses = std::move(addresses)] { deliver(shared, addresses); },
        Qt::QueuedConnection);
}

void lookUp(const std::shared_ptr<Shared>& shared, const QByteArray& name) {
    QList<SocketAddress> addresses = resolve(name);
    const std::lock_guard lock(shared->mutex);
    if (shared->context) post(shared, std::move(addresses));
}

}  // namespace

HostLookup::HostLookup(QObject* context, const QString& hostName, Done done)
    : shared_(std::make_shared<Shared>()) {
    shared_->context = context;
    shared_->done = std::move(done);
    if (const std::optional<SocketAddress> literal = SocketAddress::fromText(hostName)) {
        post(shared_, {*literal});
        return;
    }
    // The resolver takes a name in its ASCII form; one that has none cannot be resolved.
    const QByteArray name = QUrl::toAce(hostName);
    if (name.isEmpty()) {
        post(shared_, {});
        return;
    }
    try {
        std::thread([shared = shared_, name] { lookUp(shared, name); }).detach();
    } catch (const std::system_error& error) {
        throw ESockError(socketErrorMessage(error.code().value()).toStdString());
    }
}

HostLookup::~HostLookup() {
    const std::lock_guard lock(shared_->mutex);
    shared_->context = nullptr;
    shared_->done = nullptr;
}
