#include "platform/qt/http/host_lookup.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <mutex>

#include "platform/posix/name_lookup.h"

// What the lookup's thread and its owner share. The owner's side lets go of `context` and
// `done` under the mutex; the thread posts its answer only while they are still held.
struct HostLookup::Shared {
    std::mutex mutex;
    QObject* context = nullptr;
    Done done;
};

namespace {

using Shared = HostLookup::Shared;

// Runs on the context's thread; the owner may have let go since the call was posted.
void deliver(const std::shared_ptr<Shared>& shared, std::vector<SocketAddress> addresses) {
    HostLookup::Done done;
    {
        const std::lock_guard lock(shared->mutex);
        if (!shared->context) return;
        done = std::move(shared->done);
        shared->context = nullptr;
    }
    done(std::move(addresses));
}

// Only while the context is known to be there: the owner holds it, or the mutex is held and
// the owner has not let go.
void post(const std::shared_ptr<Shared>& shared, std::vector<SocketAddress> addresses) {
    QMetaObject::invokeMethod(
        shared->context,
        [shared, addresses = std::move(addresses)]() mutable {
            deliver(shared, std::move(addresses));
        },
        Qt::QueuedConnection);
}

}  // namespace

HostLookup::HostLookup(QObject* context, const std::string& hostName, Done done)
    : shared_(std::make_shared<Shared>()) {
    shared_->context = context;
    shared_->done = std::move(done);
    if (const std::optional<SocketAddress> literal = SocketAddress::fromText(hostName)) {
        post(shared_, {*literal});
        return;
    }
    // The resolver takes a name in its ASCII form; one that has none cannot be resolved.
    const QByteArray name =
        QUrl::toAce(QString::fromUtf8(hostName.data(), qsizetype(hostName.size())));
    if (name.isEmpty()) {
        post(shared_, {});
        return;
    }
    resolveOnThread(name.toStdString(), [shared = shared_](std::vector<SocketAddress> found) {
        const std::lock_guard lock(shared->mutex);
        if (shared->context) post(shared, std::move(found));
    });
}

HostLookup::~HostLookup() {
    const std::lock_guard lock(shared_->mutex);
    shared_->context = nullptr;
    shared_->done = nullptr;
}
