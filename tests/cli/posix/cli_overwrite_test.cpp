// skorvik-cli refuses to write a file that it reads or keeps when the path that names it is
// another than the one it was given by: a link, the history in its default place, standard
// output or input redirected onto it. What the table of cases cannot set up. POSIX only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/sqlite/sqlite_history_store.h"
#include "support/file_bytes.h"
#include "support/run_cli.h"
#include "support/system_files.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// A folder with a history of one look (h.sqlite3, with the log and its index SQLite keeps
// beside it), a list (clan.txt), and the links a case asks for.
class Folder {
public:
    Folder() {
        SqliteHistoryStore store(SystemFiles(), Path("h.sqlite3"),
                                 SqliteHistoryStore::Mode::Record);
        Look look;
        look.query = "40961";
        look[ProfileField::Uid] = "40961";
        look[ProfileField::Name] = "Snow Leopard";
        store.Record(look);
        EXPECT_TRUE(WriteFile(Path("clan.txt"), "Snow Leopard\nГлиммерфанг\n"));
    }

    std::string Path(const std::string& name) const { return dir_.FilePath(name); }
    std::string Root() const { return dir_.Path().string() + '/'; }

    // Every file and link under the folder: its bytes, or where it leads.
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> contents;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_.Path())) {
            std::string& told = contents[entry.path()];
            if (entry.is_symlink())
                told = "-> " + fs::read_symlink(entry.path()).string();
            else if (entry.is_directory())
                told = "folder";
            else
                told = "bytes: " + FileBytes(entry.path());
        }
        return contents;
    }

private:
    TemporaryFolder dir_;
};

enum class Link { None, Symbolic, Hard };

struct Invocation {
    const char* name;
    Arguments arguments;  // FOLDER/ stands for the case's folder
    // A link made before the run: FOLDER/linkName to linkTarget, a symbolic link's as it is
    // written, a hard link's in FOLDER.
    Link link = Link::None;
    const char* linkName = "";
    const char* linkTarget = "";
    const char* standardOutput = "";  // FOLDER/this, appended to, when given
    const char* standardInput = "";   // FOLDER/this, when given
    const char* dataHome = "";        // XDG_DATA_HOME: FOLDER/this, when given
};

Arguments InFolder(const Arguments& arguments, const Folder& folder) {
    Arguments filled;
    for (std::string argument : arguments) {
        if (argument.starts_with("FOLDER/")) argument.replace(0, 7, folder.Root());
        filled.push_back(argument);
    }
    return filled;
}

// A descriptor of `path` for the child, closed with this.
class OpenFile {
public:
    OpenFile(const std::string& path, int flags)
        : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {
        EXPECT_GE(fd_, 0) << path;
    }
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

CliRun RunIn(const Invocation& c, const Folder& folder) {
    ChildSetup setup;
    std::unique_ptr<OpenFile> output;
    std::unique_ptr<OpenFile> input;
    if (*c.standardOutput) {
        output = std::make_unique<OpenFile>(folder.Path(c.standardOutput),
                                            O_WRONLY | O_CREAT | O_APPEND);
        setup.Output(output->fd());
    }
    if (*c.standardInput) {
        input = std::make_unique<OpenFile>(folder.Path(c.standardInput), O_RDONLY);
        setup.Input(input->fd());
    }
    if (*c.dataHome) setup.Environment({"XDG_DATA_HOME=" + folder.Path(c.dataHome)});
    // A refused run ends at once.
    return ChildProcess(InFolder(c.arguments, folder), setup).Finish(c.name);
}

const std::string kPage = SamplePagePath("vasya.html");

const Invocation kInvocations[] = {
    {"output_through_a_link_to_the_history",
     {"--record", "--db", "FOLDER/h.sqlite3", "--output", "FOLDER/link", "--page", kPage},
     Link::Symbolic,
     "link",
     "h.sqlite3"},
    {"report_through_a_hard_link_to_the_history",
     {"--report", "FOLDER/link", "--db", "FOLDER/h.sqlite3", "--uid", "40961"},
     Link::Hard,
     "link",
     "h.sqlite3"},
    // SQLite keeps the log beside the file that the link leads to.
    {"output_onto_the_log_of_a_history_through_a_link",
     {"--record", "--db", "FOLDER/link.sqlite3", "--output", "FOLDER/h.sqlite3-wal", "--page",
      kPage},
     Link::Symbolic,
     "link.sqlite3",
     "h.sqlite3"},
    {"output_through_a_hard_link_to_the_log_index",
     {"--record", "--db", "FOLDER/h.sqlite3", "--output", "FOLDER/index", "--page", kPage},
     Link::Hard,
     "index",
     "h.sqlite3-shm"},
    {"output_through_a_link_to_the_list",
     {"--names-from", "FOLDER/clan.txt", "--output", "FOLDER/roster"},
     Link::Symbolic,
     "roster",
     "clan.txt"},
    {"report_onto_a_list_read_through_a_link",
     {"--report", "FOLDER/clan.txt", "--db", "FOLDER/h.sqlite3", "--names-from", "FOLDER/roster"},
     Link::Symbolic,
     "roster",
     "clan.txt"},
    {"standard_output_onto_the_history",
     {"--history", "--db", "FOLDER/h.sqlite3", "--uid", "40961"},
     Link::None,
     "",
     "",
     "h.sqlite3"},
    {"standard_output_onto_the_log",
     {"--record", "--db", "FOLDER/h.sqlite3", "--page", kPage},
     Link::None,
     "",
     "",
     "h.sqlite3-wal"},
    {"standard_output_through_a_link_onto_the_list",
     {"--names-from", "FOLDER/clan.txt", "--csv"},
     Link::Symbolic,
     "roster",
     "clan.txt",
     "roster"},
    {"report_to_standard_output_onto_the_history",
     {"--report", "-", "--db", "FOLDER/h.sqlite3", "--uid", "40961"},
     Link::None,
     "",
     "",
     "h.sqlite3"},
    {"output_onto_the_list_on_standard_input",
     {"--names-from", "-", "--output", "FOLDER/clan.txt"},
     Link::None,
     "",
     "",
     "",
     "clan.txt"},
    // The default history is kept even by a run that keeps no history.
    {"output_onto_the_default_history",
     {"--page", kPage, "--output", "FOLDER/data/skorvik/history.sqlite3"},
     Link::Symbolic,
     "data/skorvik/history.sqlite3",
     "h.sqlite3",
     "",
     "",
     "data"},
    {"record_onto_the_log_of_the_default_history",
     {"--record", "--page", kPage, "--output", "FOLDER/h.sqlite3-wal"},
     Link::Symbolic,
     "data/skorvik/history.sqlite3",
     "../../h.sqlite3",
     "",
     "",
     "data"},
};

void MakeLink(const Invocation& c, const Folder& folder) {
    if (c.link == Link::None) return;
    const std::string at = folder.Path(c.linkName);
    fs::create_directories(fs::path(at).parent_path());
    const std::string target = c.link == Link::Hard ? folder.Path(c.linkTarget) : c.linkTarget;
    ASSERT_EQ(c.link == Link::Hard ? link(target.c_str(), at.c_str())
                                   : symlink(target.c_str(), at.c_str()),
              0)
        << c.name;
}

TEST(CliOverwriteTest, FileReachedByAnotherWayIsRefusedAndLeftAsItWas) {
    for (const Invocation& c : kInvocations) {
        SCOPED_TRACE(c.name);
        const Folder folder;
        MakeLink(c, folder);
        ASSERT_TRUE(fs::exists(folder.Path("h.sqlite3-wal")));
        const std::map<std::string, std::string> before = folder.Contents();
        const CliRun run = RunIn(c, folder);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_TRUE(run.err.starts_with("skorvik-cli: ")) << run.err;
        EXPECT_NE(run.err.find(" would overwrite "), std::string::npos) << run.err;
        EXPECT_TRUE(run.err.ends_with("\nTry 'skorvik-cli --help' for more information.\n"));
        EXPECT_EQ(Occurrences(run.err, "\n"), 2) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(folder.Contents(), before);
    }
}

// What only looks alike is written: a device read and written, and a standard output that
// is a file of its own beside the history.
TEST(CliOverwriteTest, DevicesAndOtherFilesAreWritten) {
    const Folder folder;
    const CliRun device =
        RunIn({"device", {"--page", "/dev/null", "--output", "/dev/null"}}, folder);
    EXPECT_EQ(device.exitCode, 3) << device.err;
    const Invocation beside{"beside",   {"--history", "--db", "FOLDER/h.sqlite3", "--uid", "40961"},
                            Link::None, "",
                            "",         "records"};
    const CliRun run = RunIn(beside, folder);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(FileBytes(folder.Path("records")).find("Snow Leopard"), std::string::npos);
}

}  // namespace
