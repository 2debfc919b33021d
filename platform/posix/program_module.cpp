/*
 * Finds a shared module beside the running binary. ProgramFolder reads the /proc/self/exe link,
 * and ProgramModuleSymbol tries the folder itself and then the install folder relative to it. When
 * both attempts fail, the last reason recorded is the one thrown.
 */
#include "platform/posix/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "core/error/exception.h"

namespace {

// The folder of the running binary, as the kernel knows it; empty when it cannot tell.
std::string ProgramFolder() {
    char path[PATH_MAX];
    // One byte is held back, and the length comes from readlink's result, since readlink does not
    // add a terminator.
    const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
    if (size <= 0) return {};
    const std::string binary(path, static_cast<size_t>(size));
    // For example, /opt/x/bin/prog gives /opt/x/bin.
    return binary.substr(0, binary.rfind('/'));
}

}  // namespace

void* ProgramModuleSymbol(const std::string& fileName, const std::string& installedFromBinary,
                          const char* symbol) {
    const std::string folder = ProgramFolder();
    std::string why = "the program's folder is unknown";
    for (const std::string& path :
         {folder + "/" + fileName, folder + "/" + installedFromBinary + "/" + fileName}) {
        // With no folder, the loop stops before any dlopen and keeps the "unknown" reason.
        if (folder.empty()) break;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            why = dlerror();
            continue;
        }
        if (void* address = dlsym(module, symbol)) return address;
        why = path + " has no " + symbol;
        // Only a module that lacks the symbol is closed; one that has it stays loaded.
        dlclose(module);
    }
    throw Exception("Cannot load " + fileName + ": " + why);
}
