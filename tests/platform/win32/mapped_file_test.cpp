// Files read whole for skorvik-cli.exe: mapped from disk with every byte as it is, under a
// name in any script, and the system's words alone for one that cannot be read.
#include "platform/win32/mapped_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/error/exception.h"
#include "platform/win32/text.h"

namespace {

// Tests ReadWholeFile, which returns a MappedFile of bytes plus a shared owner. The fixture makes
// a temporary folder whose name mixes Cyrillic letters and the process id, writes files into it
// through wide-character calls on UTF-8 names, and on teardown deletes each written file and then
// the folder. The tests check three things: bytes come back unchanged for any name and for an
// empty file, a copied owner keeps the bytes readable, and a failed read throws an Exception whose
// message is the system's own text.
class MappedFileTest : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW's result ends in a backslash, so the name is appended directly; the process
        // id keeps parallel runs apart.
        folder_ = Utf8FromWide(temp) + "skorvik файлы " + std::to_string(GetCurrentProcessId());
        CreateDirectoryW(WideFromUtf8(folder_).c_str(), nullptr);
    }
    void TearDown() override {
        for (const std::string& file : written_) DeleteFileW(WideFromUtf8(file).c_str());
        // RemoveDirectoryW fails on a folder that still holds files, so the files go first.
        RemoveDirectoryW(WideFromUtf8(folder_).c_str());
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_ + "\\" + name;
        HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        // Recorded even if creation failed, so TearDown still tries to delete it.
        written_.push_back(path);
        return path;
    }

    std::string folder_;
    std::vector<std::string> written_;
};

TEST_F(MappedFileTest, ReadsEveryByteOfAFileUnderAnyName) {
    // The literal is split after \x1a so the hex escape does not swallow "a"; the explicit length
    // keeps the embedded NUL and everything after it.
    const std::string bytes(
        "CR\rLF\nCRLF\r\nSUB\x1a"
        "after NUL\0after\xff\xfe",
        34);
    for (const char* name : {"page.html", "Вася Пупкин.html", "empty.txt"}) {
        SCOPED_TRACE(name);
        // Zero bytes checks that an empty file reads as an empty view.
        const std::string content = name == std::string("empty.txt") ? "" : bytes;
        const MappedFile file = ReadWholeFile(Write(name, content));
        EXPECT_EQ(file.bytes, content);
    }
}

// A copy of the view stays good after the file's own handle is gone.
TEST_F(MappedFileTest, TheBytesLiveAsLongAsTheirOwner) {
    std::shared_ptr<const void> owner;
    std::string_view bytes;
    {
        const MappedFile file = ReadWholeFile(Write("kept.html", "kept"));
        // The view points into memory the owner keeps alive, so copying the shared owner is what
        // keeps the bytes valid past this scope.
        owner = file.owner;
        bytes = file.bytes;
    }
    EXPECT_EQ(bytes, "kept");
}

TEST_F(MappedFileTest, AFileThatCannotBeReadIsToldInTheSystemsWords) {
    // The folder exists but is no file, so it fails differently from the missing name.
    for (const std::string& path : {folder_ + "\\missing.txt", folder_}) {
        SCOPED_TRACE(path);
        try {
            ReadWholeFile(path);
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_FALSE(e.Message().empty());
            // rfind(path, 0) is 0 only when the message starts with the path.
            EXPECT_NE(e.Message().rfind(path, 0), 0u) << "the file is named by whoever tells it";
            EXPECT_NE(e.Message().back(), '.');
        }
    }
}

}  // namespace
