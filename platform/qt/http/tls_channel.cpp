#include "platform/qt/http/tls_channel.h"

#include "core/error/exception.h"
#include "platform/posix/program_module.h"

namespace {

// Loaded once, and kept for the life of the process: channels and Qt's TLS backend hold on to
// its code. None when the module cannot be loaded, which an https hop then tells.
OpenTlsChannelFunction loadModule() {
    try {
        return reinterpret_cast<OpenTlsChannelFunction>(ProgramModuleSymbol(
            SKORVIK_TLS_MODULE, SKORVIK_TLS_MODULE_FROM_BINDIR, SKORVIK_OPEN_TLS_CHANNEL));
    } catch (const Exception&) {
        return nullptr;
    }
}

}  // namespace

std::unique_ptr<TlsChannel> openTlsChannel(TlsChannel::Events events) {
    static const OpenTlsChannelFunction open = loadModule();
    if (!open) return nullptr;
    return std::unique_ptr<TlsChannel>(open(&events));
}
