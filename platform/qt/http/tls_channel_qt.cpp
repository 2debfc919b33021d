// The TLS channel over Qt's TLS backend; built as the module skorvik_tls.
#include <QSslError>
#include <QSslSocket>
#include <type_traits>

#include "platform/qt/http/tls_channel.h"

namespace {

// Forwards the QSslSocket's signals to the exchange's events. The connections use a QObject of
// their own as context, so a single disconnect in the destructor cuts all of them.
class QtTlsChannel final : public TlsChannel {
public:
    explicit QtTlsChannel(Events events) : events_(std::move(events)) {
        QSslSocket* socket = &socket_;
        QObject::connect(socket, &QSslSocket::encrypted, &listener_,
                         [this] { events_.encrypted(); });
        // A certificate that fails the check reports all its reasons at once, each in Qt's words.
        QObject::connect(socket, &QSslSocket::sslErrors, &listener_,
                         [this](const QList<QSslError>& errors) {
                             std::vector<std::string> reasons;
                             for (const QSslError& error : errors)
                                 reasons.push_back(error.errorString().toStdString());
                             events_.refused(reasons);
                         });
        QObject::connect(socket, &QSslSocket::readyRead, &listener_,
                         [this] { events_.readable(); });
        QObject::connect(socket, &QSslSocket::bytesWritten, &listener_,
                         [this] { events_.wrote(); });
        QObject::connect(socket, &QSslSocket::disconnected, &listener_,
                         [this] { events_.closed(); });
        // A server closing the line also arrives as an error; it is told as closed, not as a
        // failure.
        QObject::connect(socket, &QSslSocket::errorOccurred, &listener_, [this] {
            if (socket_.error() == QAbstractSocket::RemoteHostClosedError) return events_.closed();
            events_.failed(socket_.errorString().toStdString());
        });
    }

    // Nothing is reported once the exchange lets go.
    ~QtTlsChannel() override {
        // Disconnected first, so that abort, which may emit disconnected, reaches no event of an
        // exchange that has let go.
        socket_.disconnect(&listener_);
        socket_.abort();
    }

    std::string start(int descriptor, const std::string& peerName) override {
        // Qt's reason for refusing the descriptor goes back as the error text.
        if (!socket_.setSocketDescriptor(descriptor, QAbstractSocket::ConnectedState))
            return socket_.errorString().toStdString();
        // With VerifyPeer a bad chain or name raises sslErrors, and since none are ignored here
        // the handshake does not go on.
        socket_.setPeerVerifyMode(QSslSocket::VerifyPeer);
        socket_.setPeerVerifyName(QString::fromStdString(peerName));
        socket_.startClientEncryption();
        return {};
    }

    void write(std::string_view bytes) override {
        // Qt buffers what cannot go at once; bytesWritten later reports progress as wrote.
        socket_.write(bytes.data(), qint64(bytes.size()));
    }
    std::string readAll() override { return socket_.readAll().toStdString(); }

private:
    // Declared before the socket, so the socket is destroyed first and the events outlive it.
    Events events_;
    QObject listener_;
    QSslSocket socket_;
};

}  // namespace

extern "C" Q_DECL_EXPORT TlsChannel* skorvik_open_tls_channel_2(TlsChannel::Events* events) {
    // None when Qt has no TLS library, which openTlsChannel then hands on.
    if (!QSslSocket::supportsSsl()) return nullptr;
    // The events are moved out of the caller's struct, which lives only for the call.
    return new QtTlsChannel(std::move(*events));
}

// Keeps the export in step with the pointer type the loader casts the symbol to.
static_assert(std::is_same_v<decltype(&skorvik_open_tls_channel_2), OpenTlsChannelFunction>);
