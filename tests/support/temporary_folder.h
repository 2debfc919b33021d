#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// A folder of its own under the system's temporary folder, removed with all it holds, on either
// build. Its files are named in UTF-8, as the programs and the history store take them.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::random_device random;
        // create_directory makes the folder only if no other process has one of that name.
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = std::filesystem::temp_directory_path() /
                    ("skorvik-test-" + std::to_string(random()) + std::to_string(random()));
            if (std::filesystem::create_directory(path_)) return;
        }
        throw std::runtime_error("cannot make a temporary folder");
    }
    ~TemporaryFolder() {
        // A test may have taken its own rights away to see a write fail.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string FilePath(std::string_view name) const {
        const std::u8string text = (path_ / Utf8Path(name)).u8string();
        return std::string(text.begin(), text.end());
    }

    static std::filesystem::path Utf8Path(std::string_view text) {
        return std::filesystem::path(std::u8string(text.begin(), text.end()));
    }

private:
    std::filesystem::path path_;
};

// Writes `bytes` to the file at the UTF-8 `path`, replacing what it held; false when it cannot.
inline bool WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream file(TemporaryFolder::Utf8Path(path), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// A file's bytes at the UTF-8 `path`, empty when there is none: what a test compares to see
// that a file was left as it was, or never made.
inline std::string FileContents(const std::string& path) {
    std::ifstream file(TemporaryFolder::Utf8Path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// How many times `part` stands in `text`, none overlapping.
inline long Occurrences(std::string_view text, std::string_view part) {
    long count = 0;
    for (size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}
