#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Which file a path leads to, whatever its spelling (a link, "./", another letter case where the
// system ignores case): the identity of the file there (device and inode, or volume serial and
// file ID), or for a file not made yet that of the nearest folder there is, with the rest of the
// path below it as the system compares names.
struct FilePlace {
    // None where the system does not tell (Wine, of a standard stream that Linux handed it):
    // then the file of that ID on any volume is taken for it, since refusing a run costs less
    // than losing a file.
    std::optional<std::uint64_t> volume;
    std::string file;   // the ID on the volume of the file, or of the folder, as bytes
    std::string below;  // empty for a file that is there

    bool IsSameAs(const FilePlace& other) const {
        return file == other.file && below == other.below &&
               (!volume || !other.volume || *volume == *other.volume);
    }
};

class FilePlaces {
public:
    virtual ~FilePlaces() = default;
    // Where `path` (UTF-8) leads; none for what is there but is no regular file (a device, a
    // pipe, a folder), which writing cannot destroy, and for a path that cannot lead anywhere.
    virtual std::optional<FilePlace> Of(const std::string& path) = 0;
    // The regular file that standard input reads, or standard output writes; none for a
    // terminal, a pipe or a device.
    virtual std::optional<FilePlace> OfStandardInput() = 0;
    virtual std::optional<FilePlace> OfStandardOutput() = 0;
};
