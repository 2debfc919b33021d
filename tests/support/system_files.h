#pragma once

#include "core/files/files.h"

#ifdef _WIN32
#include "platform/win32/win32_files.h"
#else
#include "platform/posix/posix_files.h"
#endif

// The files of the system the test runs on, as each program's main() hands them to the
// history store.
inline Files& SystemFiles() {
#ifdef _WIN32
    static WindowsFiles files;
#else
    static PosixFiles files;
#endif
    return files;
}
