/*
 * Tests the SQLite history store against real files in temporary folders. They check that looks
 * come back exactly as recorded and that players can be found by name in any case. They also check
 * that a failed write leaves nothing behind, what the file's header holds, and how empty, missing
 * and foreign files are handled. Further tests cover making folders through the given Files and
 * moving older schemas forward. Most tests write through a store in Record mode and read back
 * through a fresh store in Read mode, or through a separate read-only connection, so what is
 * checked is what reached the file. Some tests add triggers through a second connection to make a
 * write fail partway through its transaction.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/error/exception.h"
#include "platform/sqlite/sqlite_connection.h"
#include "platform/sqlite/sqlite_history_store.h"
#include "support/look_fixture.h"
#include "support/system_files.h"
#include "support/temporary_folder.h"

namespace {

using F = ProfileField;
using Mode = SqliteHistoryStore::Mode;

// Opens its own read-only connection, so the value comes from the file rather than from a store's
// view of it. It takes column 0 of the first row as an integer; a query that yields no row is
// reported as a failed expectation.
std::int64_t Number(const std::string& path, const char* sql) {
    SqliteConnection connection(SystemFiles(), path, SqliteConnection::Access::ReadOnly);
    SqliteStatement statement(connection, sql);
    EXPECT_TRUE(statement.Step()) << sql;
    return statement.Integer(0);
}

std::string Text(const std::string& path, const char* sql) {
    SqliteConnection connection(SystemFiles(), path, SqliteConnection::Access::ReadOnly);
    SqliteStatement statement(connection, sql);
    EXPECT_TRUE(statement.Step()) << sql;
    return statement.Text(0);
}

// Records eleven looks of one player an hour apart, then one with a server error and no status.
// Each Record must return the player's previous look, and Looks must give all of them back
// unchanged.
TEST(SqliteHistoryStore, GivesBackEachLookExactlyWithThePreviousOne) {
    TemporaryFolder folder;
    const std::string path = folder.FilePath("history.sqlite3");
    // Values as a page may show them: numbers that must keep their spelling, and text.
    const char* values[] = {
        "27", "012", "-0", "+3", "", "61.3%", "-15", "9223372036854775807", "99999999999999999999",
        "0",  "n/a"};
    // Kept in record order, which is the order Looks is expected to return.
    std::vector<Look> stored;
    {
        SqliteHistoryStore store(SystemFiles(), path, Mode::Record);
        UtcSeconds at = CivilUtc(2026, 12, 10, 14, 5, 9);
        for (const char* value : values) {
            Look look = LookAt(at, "10234",
                               {{F::Name, "Лис, Рыжий"},
                                {F::Level, value},
                                {F::Experience, value},
                                {F::Rank, value},
                                {F::Country, value},
                                {F::Wins, value},
                                {F::Losses, value},
                                {F::WinPercentage, value}});
            look.mode = QueryMode::ByName;
            look.query = "Лис, Рыжий";
            // Each look is one hour after the one before, so a range of times picks looks by their
            // index in `stored`.
            at += 3600;
            const auto previous = store.Record(look);
            // Only the first look of a player has no previous one.
            EXPECT_EQ(previous.has_value(), !stored.empty());
            if (previous) {
                EXPECT_EQ(*previous, stored.back());
            }
            stored.push_back(look);
        }
        Look odd = LookAt(at, "10234", {{F::Name, "Лис"}});
        odd.serverError = "PHP has encountered an Access Violation at 0x0040B2C1";
        odd.status = std::nullopt;
        // The previous look of this one is the last of the eleven, whatever its values.
        EXPECT_EQ(store.Record(odd), stored.back());
        stored.push_back(odd);
        // Another player's look does not count as this one's previous.
        EXPECT_FALSE(store.Record(LookAt(at, "20517")).has_value());
    }
    SqliteHistoryStore store(SystemFiles(), path, Mode::Read);
    EXPECT_EQ(store.Looks("10234", {}), stored);
    // Both ends of the range are inclusive: from stored[2].at to stored[4].at yields indices 2, 3
    // and 4, which is begin()+2 up to, but not including, begin()+5.
    const std::vector<Look> middle = store.Looks("10234", {stored[2].at, stored[4].at});
    EXPECT_EQ(middle, std::vector<Look>(stored.begin() + 2, stored.begin() + 5));
    // A start one second after the last look yields nothing; a nullopt end leaves the range open.
    EXPECT_TRUE(store.Looks("10234", {stored.back().at + 1, std::nullopt}).empty());
    EXPECT_TRUE(store.Knows("20517"));
    // Knows matches the whole UID: "2051" is a prefix of a known UID and is still unknown.
    EXPECT_FALSE(store.Knows("2051"));
}

// A look asked for by name, whose page showed `shown`.
Look AskedLook(UtcSeconds at, const std::string& uid, const std::string& asked,
               const std::string& shown) {
    // Sets the mode to ByName so that the query counts as a name the player was asked by.
    Look look = LookAt(at, uid, {{F::Name, shown}});
    look.mode = QueryMode::ByName;
    look.query = asked;
    return look;
}

// Checks that UidsNamed matches a whole name after trimming and case folding. Quotes, % and _ are
// taken literally, and one name may lead to several players, or one player to several names.
TEST(SqliteHistoryStore, FindsAPlayerByEveryNameItWasShownOrAskedByInAnyCase) {
    TemporaryFolder folder;
    SqliteHistoryStore store(SystemFiles(), folder.FilePath("h.sqlite3"), Mode::Record);
    const char* names[] = {"O'Brien", "Big \"Q\"", "100%",  "a_c", "abc",          "Вася Пупкин",
                           "李小龍",  "مرحبا",     "🐺wolf", "a%",  "x' OR '1'='1", "Ёжик"};
    // UIDs start at 1, so the k-th name belongs to UID k: "abc", the fifth, is UID "5".
    int uid = 1;
    for (const char* name : names) {
        store.Record(LookAt(uid * 60, std::to_string(uid), {{F::Name, name}}));
        ++uid;
    }
    uid = 1;
    for (const char* name : names)
        EXPECT_EQ(store.UidsNamed(name), std::vector<std::string>{std::to_string(uid++)}) << name;
    // Asked as a user types them: another case, spaces around.
    const struct {
        const char* asked;
        const char* uid;
    } typed[] = {{"o'brien", "1"}, {"BIG \"q\"", "2"},     {"A_C", "4"},
                 {"ABC", "5"},     {"вАСЯ пУПКИН", "6"},   {"  ВАСЯ ПУПКИН\t", "6"},
                 {"🐺WOLF", "9"},   {"X' or '1'='1", "11"}, {"ЁЖИК", "12"},
                 {"ёжик", "12"}};
    // Surrounding spaces and a tab are ignored, and Cyrillic case folds as well, including Ё to ё;
    // "ежик" is still a different name.
    for (const auto& t : typed)
        EXPECT_EQ(store.UidsNamed(t.asked), std::vector<std::string>{t.uid}) << t.asked;
    // Neither a pattern nor a part matches, nor a UID: a look by UID was asked by no name.
    for (const char* unknown : {"%", "_", "a", "A", "вася", "ежик", "", "1", "12"})
        EXPECT_TRUE(store.UidsNamed(unknown).empty()) << unknown;

    // One name, two players; a player found by its old name and its new one.
    store.Record(LookAt(1000, "77", {{F::Name, "O'Brien"}}));
    // Two players now share the name, and both UIDs are returned, in the order 1 then 77.
    EXPECT_EQ(store.UidsNamed("O'Brien"), (std::vector<std::string>{"1", "77"}));
    store.Record(LookAt(2000, "77", {{F::Name, "Renamed"}}));
    // A player keeps every name it was shown with: after the rename, 77 is still found by its old
    // name.
    EXPECT_EQ(store.UidsNamed("O'BRIEN"), (std::vector<std::string>{"1", "77"}));
    EXPECT_EQ(store.UidsNamed("renamed"), std::vector<std::string>{"77"});
    EXPECT_EQ(store.Looks("77", {}).size(), 2u);

    // Two players whose names differ only in case are both found, by either.
    store.Record(LookAt(3000, "78", {{F::Name, "ВАСЯ ПУПКИН"}}));
    // Names that differ only in case are one name, so each spelling finds both players.
    for (const char* asked : {"Вася Пупкин", "ВАСЯ ПУПКИН", "вася пупкин"})
        EXPECT_EQ(store.UidsNamed(asked), (std::vector<std::string>{"6", "78"})) << asked;

    // The name a look was asked by finds the player, though the page showed another.
    store.Record(AskedLook(4000, "90", "glimmerfang", "Glimmer"));
    store.Record(AskedLook(5000, "91", "Старый Лис", "Лис"));
    // Player 90 is found both by the name it was asked by and by the name its page showed.
    EXPECT_EQ(store.UidsNamed("GlimmerFang"), std::vector<std::string>{"90"});
    EXPECT_EQ(store.UidsNamed("glimmer"), std::vector<std::string>{"90"});
    EXPECT_EQ(store.UidsNamed("старый лис"), std::vector<std::string>{"91"});
    EXPECT_EQ(store.UidsNamed("ЛИС"), std::vector<std::string>{"91"});
}

// A Record that fails partway must roll back every row it added. If it did not, a later Record
// could rely on a player, text or key that is not in the file.
TEST(SqliteHistoryStore, ALookThatFailedLeavesNothingTheNextOneFindsMissing) {
    TemporaryFolder folder;
    const std::string path = folder.FilePath("h.sqlite3");
    SqliteHistoryStore store(SystemFiles(), path, Mode::Record);
    store.Record(LookAt(10, "1", {{F::Name, "Лис"}}));
    // A write that fails once the player and the texts of the look are in its transaction.
    SqliteConnection(SystemFiles(), path, SqliteConnection::Access::ReadWrite)
        .Execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON look WHEN NEW.at = 666 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Look failing = LookAt(666, "2", {{F::Name, "Волк"}, {F::Country, "UA"}});
    failing.query = "Волк";
    // The trigger aborts only the look insert at 666, after the player and its texts were written
    // in the same transaction.
    EXPECT_THROW(store.Record(failing), Exception);

    // The same player, name, query and country once more: each must be stored anew.
    failing.at = 667;
    // Because the failed look left nothing, the player is new again and has no previous look.
    EXPECT_FALSE(store.Record(failing).has_value());
    EXPECT_EQ(store.Looks("2", {}), std::vector<Look>{failing});
    EXPECT_EQ(store.UidsNamed("Волк"), std::vector<std::string>{"2"});
    // "UA" was first written by the failed transaction, so this look must store it anew for player
    // 1.
    store.Record(LookAt(20, "1", {{F::Name, "Лис"}, {F::Country, "UA"}}));
    EXPECT_EQ(store.Looks("1", {}).size(), 2u);

    // A look that fails after the key of its shown name, at the key of its asked name; a look
    // of another player commits between it and its retry.
    SqliteConnection(SystemFiles(), path, SqliteConnection::Access::ReadWrite)
        .Execute(
            "CREATE TRIGGER refuse_key BEFORE INSERT ON player_key WHEN NEW.key = 'медведь' "
            "AND (SELECT count(*) FROM look WHERE at = 30) = 0 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Look asked = LookAt(40, "3", {{F::Name, "Барсук"}});
    asked.mode = QueryMode::ByName;
    asked.query = "Медведь";
    // Fails at the key of the asked name, 'медведь' in its folded form, after the key of the shown
    // name was already inserted.
    EXPECT_THROW(store.Record(asked), Exception);
    // Committing a look at 30 falls between the failure and the retry, and also turns the trigger
    // off.
    store.Record(LookAt(30, "1", {{F::Name, "Лис"}}));
    store.Record(asked);
    // After the retry, the player is found by both its shown name and its asked name.
    EXPECT_EQ(store.UidsNamed("барсук"), std::vector<std::string>{"3"});
    EXPECT_EQ(store.UidsNamed("медведь"), std::vector<std::string>{"3"});
}

// Two runs of 50 looks each, at times 0 to 49 and 1000 to 1049, must all be found in the main file
// alone once the stores are closed.
TEST(SqliteHistoryStore, LeavesEveryLookInTheFileItselfOnceClosed) {
    TemporaryFolder folder;
    const std::string path = folder.FilePath("h.sqlite3");
    std::vector<Look> stored;
    for (int run = 0; run < 2; ++run) {
        SqliteHistoryStore store(SystemFiles(), path, Mode::Record);
        for (int i = 0; i < 50; ++i) {
            stored.push_back(LookAt(run * 1000 + i, "1", {{F::Name, "Лис"}}));
            store.Record(stored.back());
        }
    }
    // As a user copies the history to keep it, without the files beside it.
    const std::string copy = folder.FilePath("copy.sqlite3");
    // Only the main file is copied; any -wal or -shm beside it is left behind.
    std::filesystem::copy_file(path, copy);
    EXPECT_EQ(SqliteHistoryStore(SystemFiles(), copy, Mode::Read).Looks("1", {}), stored);
}

// The nested folders on the path do not exist yet, so the store must make them before it creates
// the file.
TEST(SqliteHistoryStore, SaysWhoseFileItIsInItsHeaderAndUsesWal) {
    TemporaryFolder folder;
    // Folders made, and a name in Cyrillic, which the system's own calls must take as such.
    const std::string path = folder.FilePath("история/лис/history.sqlite3");
    SqliteHistoryStore(SystemFiles(), path, Mode::Record).Record(LookAt(0, "1"));
    EXPECT_EQ(Number(path, "PRAGMA application_id"), kHistoryApplicationId);
    // The version equals that of the last schema step, so every step has been applied.
    EXPECT_EQ(Number(path, "PRAGMA user_version"), HistorySchema().back().version);
    EXPECT_EQ(Text(path, "PRAGMA journal_mode"), "wal");
}

// An empty file becomes a new history. A file with SQLite's header but no schema reads as empty
// and can then be recorded into. A missing file in Read mode reads as empty and creates nothing.
TEST(SqliteHistoryStore, TakesAnEmptyFileAsNewAndReadsAMissingOneAsEmpty) {
    TemporaryFolder folder;
    const std::string empty = folder.FilePath("empty.sqlite3");
    WriteFile(empty, "");
    SqliteHistoryStore(SystemFiles(), empty, Mode::Record).Record(LookAt(0, "1"));
    EXPECT_TRUE(SqliteHistoryStore(SystemFiles(), empty, Mode::Read).Knows("1"));

    // As another run leaves a new file between making it and committing its schema.
    const std::string blank = folder.FilePath("blank.sqlite3");
    SqliteConnection(SystemFiles(), blank, SqliteConnection::Access::ReadWrite)
        .Execute("PRAGMA journal_mode = WAL");
    // Makes sure this file is not zero bytes long, so that it is a different case from `empty`.
    ASSERT_GT(std::filesystem::file_size(blank), 0u);
    EXPECT_FALSE(SqliteHistoryStore(SystemFiles(), blank, Mode::Read).Knows("1"));
    SqliteHistoryStore(SystemFiles(), blank, Mode::Record).Record(LookAt(0, "1"));
    EXPECT_TRUE(SqliteHistoryStore(SystemFiles(), blank, Mode::Read).Knows("1"));

    const std::string missing = folder.FilePath("none/history.sqlite3");
    EXPECT_FALSE(SqliteHistoryStore(SystemFiles(), missing, Mode::Read).Knows("1"));
    // Reading a missing history must not make its folder.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "none"));
}

// A kind of file that is not a history: `name` labels failures, and `make` writes such a file at
// the given path.
struct ForeignFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};

// A new history's folder is made by the files the store was given, and when they cannot make
// it the open fails with their words, having made nothing.
TEST(SqliteHistoryStore, MakesANewFilesFolderThroughTheFilesItWasGiven) {
    // Passes every call on to SystemFiles except MakeParentFolder, which throws, so that opening a
    // history in a new folder must fail there.
    class NoFolders : public Files {
    public:
        PathStyle Style() const override { return SystemFiles().Style(); }
        std::unique_ptr<WrittenFile> MakeAnew(const std::string& path) override {
            return SystemFiles().MakeAnew(path);
        }
        FileState StateOf(const std::string& path) override { return SystemFiles().StateOf(path); }
        PathKind KindOf(const std::string& path) override { return SystemFiles().KindOf(path); }
        void MakeParentFolder(const std::string& file) override {
            throw Exception("cannot make the folder for " + file + ": refused");
        }
    } files;
    TemporaryFolder folder;
    const std::string path = folder.FilePath("new/h.sqlite3");
    try {
        SqliteHistoryStore(files, path, Mode::Record);
        // Reached only if the constructor returned without throwing.
        ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "cannot make the folder for " + path + ": refused");
    }
    // The failed open made no folder of its own either.
    EXPECT_FALSE(std::filesystem::exists(folder.FilePath("new")));
}

// For each foreign file, in both modes, opening must throw ENotHistoryDatabase, leave the bytes as
// they were, and create no -wal, -shm or -journal file beside it.
TEST(SqliteHistoryStore, LeavesAFileThatIsNotItsHistoryAsItWas) {
    const ForeignFile files[] = {
        {"random bytes",
         [](const std::string& path) {
             std::string bytes(8192, '\0');
             // Fills 8192 bytes with a pattern that depends only on the position, so every run
             // writes the same file.
             for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
             WriteFile(path, bytes);
         }},
        {"text", [](const std::string& path) { WriteFile(path, "name,uid\nLis,61440\n"); }},
        {"another program's SQLite database",
         [](const std::string& path) {
             SqliteConnection other(SystemFiles(), path, SqliteConnection::Access::ReadWrite);
             other.Execute(
                 "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
                 "INSERT INTO notes (body) VALUES ('keep me')");
         }},
        {"another program's SQLite database with an id",
         [](const std::string& path) {
             SqliteConnection other(SystemFiles(), path, SqliteConnection::Access::ReadWrite);
             // Has a table named look, as the history does, but under another program's
             // application id and version.
             other.Execute(
                 "PRAGMA application_id = 42; PRAGMA user_version = 1;"
                 "CREATE TABLE look (id INTEGER PRIMARY KEY)");
         }},
        {"a newer schema of this program",
         [](const std::string& path) {
             SqliteHistoryStore(SystemFiles(), path, Mode::Record).Record(LookAt(0, "1"));
             SqliteConnection later(SystemFiles(), path, SqliteConnection::Access::ReadWrite);
             // Leaves the file in DELETE journal mode with a user_version higher than any step the
             // program knows.
             later.Execute("PRAGMA journal_mode = DELETE; PRAGMA user_version = 99");
         }},
    };
    for (const ForeignFile& file : files) {
        for (const Mode mode : {Mode::Record, Mode::Read}) {
            TemporaryFolder folder;
            const std::string path = folder.FilePath("foreign.db");
            file.make(path);
            const std::string before = FileContents(path);
            EXPECT_THROW(SqliteHistoryStore(SystemFiles(), path, mode), ENotHistoryDatabase)
                << file.name;
            EXPECT_EQ(FileContents(path), before) << file.name;
            for (const char* beside : {"-wal", "-shm", "-journal"})
                EXPECT_FALSE(
                    std::filesystem::exists(folder.FilePath(std::string("foreign.db") + beside)))
                    << file.name << beside;
        }
    }
}

// Adds one more schema step and opens the file with it. Opening a file moves it forward even in
// Read mode, and afterwards the program that knows only the older steps refuses the file.
TEST(SqliteHistoryStore, MovesAnOlderSchemaForward) {
    TemporaryFolder folder;
    const std::string path = folder.FilePath("h.sqlite3");
    SqliteHistoryStore(SystemFiles(), path, Mode::Record)
        .Record(LookAt(60, "5", {{F::Rank, "12"}}));
    std::vector<SchemaStep> later(HistorySchema().begin(), HistorySchema().end());
    // One above the last known version: if the schema ends at N, the new step sets N+1.
    const int next = later.back().version + 1;
    const std::string step = "CREATE TABLE later (id INTEGER PRIMARY KEY); PRAGMA user_version = " +
                             std::to_string(next) + ";";
    later.push_back({next, step.c_str()});
    {
        // A reader moves it forward too: the program must read a file a former version wrote.
        SqliteHistoryStore store(SystemFiles(), path, Mode::Read, later);
        EXPECT_EQ(store.Looks("5", {}).size(), 1u);
    }
    EXPECT_EQ(Number(path, "PRAGMA user_version"), next);
    // The new step ran: its table exists and is empty.
    EXPECT_EQ(Number(path, "SELECT count(*) FROM later"), 0);
    // The program that knows only the older schema refuses the newer file.
    EXPECT_THROW(SqliteHistoryStore(SystemFiles(), path, Mode::Record), ENotHistoryDatabase);
}

// A history as the first schema's program left it: the shown names matched exactly, the asked
// ones not at all.
TEST(SqliteHistoryStore, FindsTheLooksOfAFirstSchemaFileByNameInAnyCaseOnceMovedForward) {
    // Builds a first-schema file by hand. Its player_name rows hold only shown names, exactly as
    // they were spelled, and the asked queries sit only in text. Looks by name can be found in any
    // case only if moving forward fills in folded keys for both.
    TemporaryFolder folder;
    const std::string path = folder.FilePath("h.sqlite3");
    {
        SqliteConnection old(SystemFiles(), path, SqliteConnection::Access::ReadWrite);
        old.Execute(HistorySchema()[0].sql);
        old.Execute(R"(
INSERT INTO player (id, uid) VALUES (1, '10234'), (2, '20517');
INSERT INTO text (id, value) VALUES (1, 'Glimmerfang'), (2, 'glimmerfang'), (3, 'RU'),
    (4, 'Вася Пупкин'), (5, '  ВАСЯ '), (6, '20517');
INSERT INTO player_name (name, player) VALUES (1, 1), (4, 2);
INSERT INTO look (player, at, by_uid, query, name, level, experience, rank, country, wins,
    losses, win_percentage, server_error, status) VALUES
    (1, 60, 0, 2, 1, 27, 250000, 12, 3, 412, 260, '61.3%', NULL, 200),
    (2, 120, 0, 5, 4, 14, 35000, 190, 3, 90, 125, '41.9%', NULL, 200),
    (2, 180, 1, 6, 4, 14, 35100, 189, 3, 91, 125, '42.1%', NULL, 200);
)");
    }
    ASSERT_EQ(Number(path, "PRAGMA user_version"), 1);
    {
        SqliteHistoryStore store(SystemFiles(), path, Mode::Read);
        EXPECT_EQ(store.UidsNamed("GLIMMERFANG"), std::vector<std::string>{"10234"});
        EXPECT_EQ(store.UidsNamed("вася пупкин"), std::vector<std::string>{"20517"});
        // "Вася" is found through the asked query "  ВАСЯ " once it is trimmed and folded; the
        // exact shown name "Вася Пупкин" would not match it.
        EXPECT_EQ(store.UidsNamed("Вася"), std::vector<std::string>{"20517"});
        // "20517" was the query of a look by UID (by_uid 1), so it is not taken as a name.
        EXPECT_TRUE(store.UidsNamed("20517").empty());
        const std::vector<Look> looks = store.Looks("20517", {});
        ASSERT_EQ(looks.size(), 2u);
        // Looks come back in time order, and a query keeps its spaces as they were stored.
        EXPECT_EQ(looks[0].query, "  ВАСЯ ");
        // Experience stored as the integer 35100 comes back as the text "35100".
        EXPECT_EQ(looks[1][F::Experience], "35100");
    }
    EXPECT_EQ(Number(path, "PRAGMA user_version"), HistorySchema().back().version);
    // The program of the first schema now refuses the file, and leaves it as it is.
    const std::string moved = FileContents(path);
    // A store that knows only the first step refuses the moved file and must not change it.
    EXPECT_THROW(SqliteHistoryStore(SystemFiles(), path, Mode::Read, HistorySchema().first(1)),
                 ENotHistoryDatabase);
    EXPECT_EQ(FileContents(path), moved);
    // Looks recorded after the move are found with the old ones.
    SqliteHistoryStore store(SystemFiles(), path, Mode::Record);
    store.Record(AskedLook(240, "30000", "ghost", "Glimmerfang"));
    // A new look shown as "Glimmerfang" joins the old player under one case-folded name.
    EXPECT_EQ(store.UidsNamed("glimmerFANG"), (std::vector<std::string>{"10234", "30000"}));
    EXPECT_EQ(store.Looks("10234", {}).size(), 1u);
}

}  // namespace
