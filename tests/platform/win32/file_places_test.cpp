// Where a path leads, as skorvik-cli.exe asks before it writes: the same place by any spelling,
// two places for two files, and none for what is no file.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/win32/windows_file_places.h"

namespace {

// A folder of the test's own, gone with it.
class Folder {
public:
    Folder()
        : path_(std::filesystem::temp_directory_path() /
                ("skorvik-places-" + std::to_string(GetCurrentProcessId()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "there");
    }
    ~Folder() { std::filesystem::remove_all(path_); }

    std::string Path(const std::string& below) const { return (path_ / below).string(); }

private:
    std::filesystem::path path_;
};

TEST(WindowsFilePlaces, FilesNotMadeYetAreTheSameByAnySpellingAndApartByTheirWholePath) {
    const Folder folder;
    WindowsFilePlaces places;
    const auto place = [&](const char* below) { return places.Of(folder.Path(below)); };
    const auto same = [&](const char* one, const char* other) {
        const auto a = place(one);
        const auto b = place(other);
        return a && b && a->IsSameAs(*b);
    };
    EXPECT_TRUE(same("new\\deeper\\h.sqlite3", "NEW/Deeper/../deeper/H.SQLITE3"));
    EXPECT_TRUE(same("there\\h.sqlite3", "there\\.\\h.sqlite3"));
    // Below the same folders not made yet, two names are two files.
    EXPECT_FALSE(same("new\\h.sqlite3", "new\\records"));
    EXPECT_FALSE(same("new\\deeper\\h.sqlite3", "new\\other\\h.sqlite3"));
    // A folder is nothing a run would write over.
    EXPECT_FALSE(place("there"));
    EXPECT_FALSE(place(""));
}

}  // namespace
