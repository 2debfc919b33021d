#include "platform/posix/posix_file_places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace {

FilePlace Place(const struct stat& status, std::string below) {
    return {static_cast<std::uint64_t>(status.st_dev),
            std::string(reinterpret_cast<const char*>(&status.st_ino), sizeof status.st_ino),
            std::move(below)};
}

std::optional<FilePlace> RegularFile(const struct stat& status) {
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    return Place(status, {});
}

std::optional<FilePlace> OfStream(int stream) {
    struct stat status = {};
    if (fstat(stream, &status) != 0) return std::nullopt;
    return RegularFile(status);
}

}  // namespace

std::optional<FilePlace> PosixFilePlaces::Of(const std::string& path) {
    struct stat status = {};
    if (path.empty()) return std::nullopt;
    if (stat(path.c_str(), &status) == 0) return RegularFile(status);
    // A file not made yet, in folders perhaps not made yet either: the nearest folder there is.
    std::string folder = path;
    std::vector<std::string> missing;  // last first
    while (errno == ENOENT && folder != "." && folder != "/") {
        const std::size_t slash = folder.find_last_of('/');
        missing.push_back(slash == std::string::npos ? folder : folder.substr(slash + 1));
        folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
        if (stat(folder.c_str(), &status) != 0) continue;
        if (!S_ISDIR(status.st_mode)) return std::nullopt;
        // Below it, "." says nothing and ".." takes back the name before it: that one is not
        // there, so it is no link that ".." would leave another way. Past them it goes up.
        std::vector<std::string> below;
        for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
            if (name->empty() || *name == ".") continue;
            if (*name != "..") {
                below.push_back(*name);
            } else if (!below.empty()) {
                below.pop_back();
            } else {
                folder += "/..";
                if (stat(folder.c_str(), &status) != 0) return std::nullopt;
            }
        }
        if (below.empty()) return std::nullopt;
        std::string joined = below.front();
        for (auto name = below.begin() + 1; name != below.end(); ++name) joined += '/' + *name;
        return Place(status, joined);
    }
    return std::nullopt;
}

std::optional<FilePlace> PosixFilePlaces::OfStandardInput() { return OfStream(STDIN_FILENO); }

std::optional<FilePlace> PosixFilePlaces::OfStandardOutput() { return OfStream(STDOUT_FILENO); }
