#include "platform/qt/http/tls_channel.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

// Beside the program in a build tree; under the library folder once installed. Loaded once, and
// kept for the life of the process: channels and Qt's TLS backend hold on to its code.
OpenTlsChannelFunction loadModule() {
    const QString folder = QCoreApplication::applicationDirPath();
    for (const QString& path :
         {folder + QStringLiteral("/" SKORVIK_TLS_MODULE),
          folder + QStringLiteral("/" SKORVIK_TLS_MODULE_FROM_BINDIR "/" SKORVIK_TLS_MODULE)}) {
        QLibrary module(path);
        if (!module.load()) continue;
        if (const auto open =
                reinterpret_cast<OpenTlsChannelFunction>(module.resolve(SKORVIK_OPEN_TLS_CHANNEL)))
            return open;
        module.unload();
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<TlsChannel> openTlsChannel(TlsChannel::Events events) {
    static const OpenTlsChannelFunction open = loadModule();
    if (!open) return nullptr;
    return std::unique_ptr<TlsChannel>(open(&events));
}
