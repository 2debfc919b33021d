#pragma once

#include <string>

// A shared module that the program loads when it first needs it, looked for beside the
// program's binary (a build tree) and then in `installedFromBinary`, a folder given relative to
// the binary's (an installed tree). Loaded once and kept for the life of the process.
//
// The address of `symbol` in the module `fileName`. Throws Exception when the module cannot be
// loaded or lacks the symbol, with the loader's own words.
void* ProgramModuleSymbol(const std::string& fileName, const std::string& installedFromBinary,
                          const char* symbol);
