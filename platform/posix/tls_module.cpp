#include "platform/posix/tls_module.h"

#include "core/error/exception.h"
#include "platform/posix/program_module.h"

namespace {

// Loaded once, and kept for the life of the process: its sessions' code is in it. None when
// it cannot be loaded.
OpenTlsSessionFunction LoadModule() {
    try {
        return reinterpret_cast<OpenTlsSessionFunction>(ProgramModuleSymbol(
            SKORVIK_TLS_MODULE, SKORVIK_TLS_MODULE_FROM_BINDIR, SKORVIK_OPEN_TLS_SESSION));
    } catch (const Exception&) {
        return nullptr;
    }
}

}  // namespace

std::unique_ptr<TlsSession> OpenTlsSession(const std::string& host) {
    static const OpenTlsSessionFunction open = LoadModule();
    if (!open) return nullptr;
    return std::unique_ptr<TlsSession>(open(host.c_str()));
}
