// skorvik-cli refuses to write a file that it reads or keeps when the path that names it is
// another than the one it was given by: a link, the history in its default place, standard
// output or input redirected onto it. What the table of cases cannot set up. POSIX only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/sqlite/sqlite_history_store.h"
#include "run_cli.h"

namespace {

// A refused run ends at once; a hung program fails its test after this.
constexpr int kWaitMs = 10'000;

// A folder with a history of one look (h.sqlite3, with the log and its index SQLite keeps
// beside it), a list (clan.txt), and the links a case asks for.
class Folder {
public:
    Folder() {
        SqliteHistoryStore store(Path("h.sqlite3").toStdString(), SqliteHistoryStore::Mode::Record);
        Look look;
        look.query = "40961";
        look[ProfileField::Uid] = "40961";
        look[ProfileField::Name] = "Snow Leopard";
        store.Record(look);
        QFile clan(Path("clan.txt"));
        EXPECT_TRUE(clan.open(QIODevice::WriteOnly));
        clan.write("Snow Leopard\nГлиммерфанг\n");
    }

    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Root() const { return dir_.path() + '/'; }

    // Every file and link under the folder: its size and a hash of its bytes, or where it
    // leads.
    QMap<QString, QString> Contents() const {
        QMap<QString, QString> contents;
        QDirIterator each(dir_.path(), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
        while (each.hasNext()) {
            const QFileInfo entry(each.next());
            QFile file(entry.filePath());
            QString& told = contents[entry.filePath()];
            if (entry.isSymLink())
                told = "-> " + entry.symLinkTarget();
            else if (entry.isDir() || !file.open(QIODevice::ReadOnly))
                told = "folder";
            else
                told = QString("%1 bytes, %2")
                           .arg(entry.size())
                           .arg(QString::fromLatin1(
                               QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                   .toHex()));
        }
        return contents;
    }

private:
    QTemporaryDir dir_;
};

enum class Link { None, Symbolic, Hard };

struct Invocation {
    const char* name;
    QStringList arguments;  // FOLDER/ stands for the case's folder
    // A link made before the run: FOLDER/linkName to linkTarget, a symbolic link's as it is
    // written, a hard link's in FOLDER.
    Link link = Link::None;
    const char* linkName = "";
    const char* linkTarget = "";
    const char* standardOutput = "";  // FOLDER/this, appended to, when given
    const char* standardInput = "";   // FOLDER/this, when given
    const char* dataHome = "";        // XDG_DATA_HOME: FOLDER/this, when given
};

QStringList InFolder(const QStringList& arguments, const Folder& folder) {
    QStringList filled;
    for (const QString& argument : arguments)
        filled << QString(argument).replace("FOLDER/", folder.Root());
    return filled;
}

CliRun RunIn(const Invocation& c, const Folder& folder) {
    QProcess cli;
    if (*c.standardOutput)
        cli.setStandardOutputFile(folder.Path(c.standardOutput), QIODevice::Append);
    if (*c.standardInput) cli.setStandardInputFile(folder.Path(c.standardInput));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (*c.dataHome) environment.insert("XDG_DATA_HOME", folder.Path(c.dataHome));
    cli.setProcessEnvironment(environment);
    cli.start(CliPath(), InFolder(c.arguments, folder));
    if (!cli.waitForFinished(kWaitMs)) {
        cli.kill();
        cli.waitForFinished(kWaitMs);
        ADD_FAILURE() << c.name << ": did not end within " << kWaitMs / 1000 << " s";
    }
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            cli.readAllStandardOutput(), cli.readAllStandardError()};
}

const QString kPage = SamplePagePath("vasya.html");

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
    const QString name = folder.Path(c.linkName);
    QDir().mkpath(QFileInfo(name).path());
    const QByteArray target =
        (c.link == Link::Hard ? folder.Path(c.linkTarget) : QString(c.linkTarget)).toUtf8();
    const QByteArray at = name.toUtf8();
    ASSERT_EQ(c.link == Link::Hard ? link(target, at) : symlink(target, at), 0) << c.name;
}

TEST(CliOverwriteTest, FileReachedByAnotherWayIsRefusedAndLeftAsItWas) {
    for (const Invocation& c : kInvocations) {
        SCOPED_TRACE(c.name);
        const Folder folder;
        MakeLink(c, folder);
        ASSERT_TRUE(QFile::exists(folder.Path("h.sqlite3-wal")));
        const QMap<QString, QString> before = folder.Contents();
        const CliRun run = RunIn(c, folder);
        EXPECT_EQ(run.exitCode, 2) << run.err.constData();
        EXPECT_TRUE(run.err.startsWith("skorvik-cli: ")) << run.err.constData();
        EXPECT_TRUE(run.err.contains(" would overwrite ")) << run.err.constData();
        EXPECT_TRUE(run.err.endsWith("\nTry 'skorvik-cli --help' for more information.\n"));
        EXPECT_EQ(run.err.count('\n'), 2) << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(folder.Contents(), before);
    }
}

// What only looks alike is written: a device read and written, and a standard output that
// is a file of its own beside the history.
TEST(CliOverwriteTest, DevicesAndOtherFilesAreWritten) {
    const Folder folder;
    const CliRun device =
        RunIn({"device", {"--page", "/dev/null", "--output", "/dev/null"}}, folder);
    EXPECT_EQ(device.exitCode, 3) << device.err.constData();
    const Invocation beside{"beside",   {"--history", "--db", "FOLDER/h.sqlite3", "--uid", "40961"},
                            Link::None, "",
                            "",         "records"};
    const CliRun run = RunIn(beside, folder);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    QFile records(folder.Path("records"));
    ASSERT_TRUE(records.open(QIODevice::ReadOnly));
    EXPECT_TRUE(records.readAll().contains("Snow Leopard"));
}

}  // namespace
