// The folder part of a history's path as each system writes paths, which the message about a
// missing folder names and the store makes.
#include "core/files/parent_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(ParentFolderOf, TakesTheLastNameOffAsEachSystemWritesPaths) {
    struct Case {
        PathStyle style;
        const char* file;
        const char* folder;
    };
    const Case cases[] = {
        {PathStyle::Posix, "records/h.sqlite3", "records"},
        {PathStyle::Posix, "h.sqlite3", ""},
        {PathStyle::Posix, "/h.sqlite3", "/"},
        {PathStyle::Posix, "/", "/"},
        {PathStyle::Posix, "a//b/h", "a//b"},
        {PathStyle::Posix, "a//h", "a"},
        {PathStyle::Posix, "a/b/", "a/b"},
        {PathStyle::Posix, "a\\h", ""},  // a backslash is a letter of a name there
        {PathStyle::Windows, "C:\\x\\h.sqlite3", "C:\\x"},
        {PathStyle::Windows, "x/y\\h", "x/y"},
        {PathStyle::Windows, "C:\\h.sqlite3", ""},
        {PathStyle::Windows, "C:h.sqlite3", ""},
        {PathStyle::Windows, "\\h.sqlite3", ""},
        {PathStyle::Windows, "h.sqlite3", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ParentFolderOf(c.file, c.style), c.folder) << c.file;
}

}  // namespace
