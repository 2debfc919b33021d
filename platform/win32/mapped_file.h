#pragma once

#include <memory>
#include <string>
#include <string_view>

// The whole of a file. A file on disk is mapped, not copied, so that a saved page of a hundred
// MiB is read in about the time the parse takes; `owner` keeps the mapping, which `bytes` views,
// for as long as any copy of it lives. Anything else (a pipe, a device) is read to its end.
struct MappedFile {
    std::shared_ptr<const void> owner;
    std::string_view bytes;
};

// `path` is UTF-8. Throws Exception with the system's words for why the file cannot be read
// (whoever tells it names the file), and EAbort when Ctrl+C ends the read of a pipe.
MappedFile ReadWholeFile(const std::string& path);
