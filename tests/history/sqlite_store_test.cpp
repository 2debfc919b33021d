#include <gtest/gtest.h>

#include <filesystem>

#include "core/error/exception.h"
#include "history/look_fixture.h"
#include "history/temp_folder.h"
#include "platform/sqlite/sqlite_connection.h"
#include "platform/sqlite/sqlite_history_store.h"

namespace {

using F = ProfileField;
using Mode = SqliteHistoryStore::Mode;

// Runs a one-row query on a fresh read-only connection and returns the first column as an integer;
// if no row comes back, the failure names the query.
std::int64_t Number(const std::string& path, const char* sql) {
    SqliteConnection connection(path, SqliteConnection::Access::ReadOnly);
    SqliteStatement statement(connection, sql);
    EXPECT_TRUE(statement.Step()) << sql;
    return statement.Integer(0);
}

std::string Text(const std::string& path, const char* sql) {
    SqliteConnection connection(path, SqliteConnection::Access::ReadOnly);
    SqliteStatement statement(connection, sql);
    EXPECT_TRUE(statement.Step()) << sql;
    return statement.Text(0);
}

// Each value would lose its spelling if stored as a number: "012" would become 12 and "-0" would
// become 0. "9223372036854775807" is the largest signed 64-bit integer, and "99999999999999999999"
// is past it.
TEST(SqliteHistoryStore, GivesBackEachLookExactlyWithThePreviousOne) {
    TempFolder folder;
    const std::string path = folder.File("history.sqlite3");
    // Values as a page may show them: numbers that must keep their spelling, and text.
    const char* values[] = {
        "27", "012", "-0", "+3", "", "61.3%", "-15", "9223372036854775807", "99999999999999999999",
        "0",  "n/a"};
    std::vector<Look> stored;
    {
        SqliteHistoryStore store(path, Mode::Record);
        // Each look is one hour after the one before, so the look at index i is at this time plus
        // 3600 times i.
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
            at += 3600;
            const auto previous = store.Record(look);
            // Only the first look of player 10234 has no previous look. Every later Record returns
            // the look stored just before it.
            EXPECT_EQ(previous.has_value(), !stored.empty());
            if (previous) {
                EXPECT_EQ(*previous, stored.back());
            }
            stored.push_back(look);
        }
        // A look with a server error and no status is still stored and returned whole, and its
        // previous look is the last ordinary one.
        Look odd = LookAt(at, "10234", {{F::Name, "Лис"}});
        odd.serverError = "PHP has encountered an Access Violation at 0x0040B2C1";
        odd.status = std::nullopt;
        EXPECT_EQ(store.Record(odd), stored.back());
        stored.push_back(odd);
        // Another player's look does not count as this one's previous.
        EXPECT_FALSE(store.Record(LookAt(at, "20517")).has_value());
    }
    SqliteHistoryStore store(path, Mode::Read);
    // An empty range gives every look of the player in recording order. The look of 20517 at the
    // same moment is excluded.
    EXPECT_EQ(store.Looks("10234", {}), stored);
    // Both bounds are inclusive: the range from stored[2].at to stored[4].at gives indices 2, 3
    // and 4, which is three looks.
    const std::vector<Look> middle = store.Looks("10234", {stored[2].at, stored[4].at});
    EXPECT_EQ(middle, std::vector<Look>(stored.begin() + 2, stored.begin() + 5));
    // With a nullopt upper bound the range is open-ended. Starting one second after the last look,
    // it finds nothing.
    EXPECT_TRUE(store.Looks("10234", {stored.back().at + 1, std::nullopt}).empty());
    EXPECT_TRUE(store.Knows("20517"));
    // Knows matches the whole uid only, so the prefix "2051" of "20517" is unknown.
    EXPECT_FALSE(store.Knows("2051"));
}

TEST(SqliteHistoryStore, FindsNamesExactlyAndAPlayerByEveryNameItHad) {
    TempFolder folder;
    SqliteHistoryStore store(folder.File("h.sqlite3"), Mode::Record);
    // The names hold SQL quotes, LIKE wildcards, names that differ only in case, and scripts
    // written right to left or outside the basic plane.
    const char* names[] = {"O'Brien", "Big \"Q\"",   "100%",         "a_c",
                           "abc",     "Вася Пупкин", "ВАСЯ ПУПКИН",  "李小龍",
                           "مرحبا",   "🐺wolf",       "x' OR '1'='1", "a%"};
    // Player uid n is recorded at n times 60 seconds, so each player and each name gets its own
    // moment.
    int uid = 1;
    for (const char* name : names) {
        store.Record(LookAt(uid * 60, std::to_string(uid), {{F::Name, name}}));
        ++uid;
    }
    uid = 1;
    for (const char* name : names)
        EXPECT_EQ(store.UidsNamed(name), std::vector<std::string>{std::to_string(uid++)}) << name;
    // These names are wildcards, a prefix, a lowercased name, a name with a trailing space and an
    // empty name. None may match, which shows the lookup is exact, case-sensitive and untrimmed.
    for (const char* unknown : {"%", "_", "a", "вася пупкин", "O'Brien ", ""})
        EXPECT_TRUE(store.UidsNamed(unknown).empty()) << unknown;

    // One name, two players; a player found by its old name and its new one.
    store.Record(LookAt(1000, "77", {{F::Name, "O'Brien"}}));
    EXPECT_EQ(store.UidsNamed("O'Brien"), (std::vector<std::string>{"1", "77"}));
    store.Record(LookAt(2000, "77", {{F::Name, "Renamed"}}));
    // After player 77 is renamed, its old name still finds it, because every name a player ever
    // had stays searchable.
    EXPECT_EQ(store.UidsNamed("O'Brien"), (std::vector<std::string>{"1", "77"}));
    EXPECT_EQ(store.UidsNamed("Renamed"), std::vector<std::string>{"77"});
    EXPECT_EQ(store.Looks("77", {}).size(), 2u);
}

TEST(SqliteHistoryStore, ALookThatFailedLeavesNothingTheNextOneFindsMissing) {
    TempFolder folder;
    const std::string path = folder.File("h.sqlite3");
    // The store keeps its connection open while a second connection adds the trigger, so the
    // trigger affects the store's own later writes.
    SqliteHistoryStore store(path, Mode::Record);
    store.Record(LookAt(10, "1", {{F::Name, "Лис"}}));
    // A write that fails once the player and the texts of the look are in its transaction.
    SqliteConnection(path, SqliteConnection::Access::ReadWrite)
        .Execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON look WHEN NEW.at = 666 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Look failing = LookAt(666, "2", {{F::Name, "Волк"}, {F::Country, "UA"}});
    failing.query = "Волк";
    // The trigger fires only on the look row. The player, name, query and country rows written
    // earlier in the same transaction must be rolled back with it.
    EXPECT_THROW(store.Record(failing), Exception);

    // The same player, name, query and country once more: each must be stored anew.
    failing.at = 667;
    // No previous look shows the failed look left no row. The checks that follow show its player,
    // name and query were stored anew rather than taken as already present.
    EXPECT_FALSE(store.Record(failing).has_value());
    EXPECT_EQ(store.Looks("2", {}), std::vector<Look>{failing});
    EXPECT_EQ(store.UidsNamed("Волк"), std::vector<std::string>{"2"});
    // The country "UA" also appeared only in the failed look, so player 1's new look must store it
    // again.
    store.Record(LookAt(20, "1", {{F::Name, "Лис"}, {F::Country, "UA"}}));
    EXPECT_EQ(store.Looks("1", {}).size(), 2u);
}

TEST(SqliteHistoryStore, LeavesEveryLookInTheFileItselfOnceClosed) {
    TempFolder folder;
    const std::string path = folder.File("h.sqlite3");
    std::vector<Look> stored;
    // There are two runs of 50 looks each, at times run times 1000 plus i. Each store is closed at
    // the end of its run.
    for (int run = 0; run < 2; ++run) {
        SqliteHistoryStore store(path, Mode::Record);
        for (int i = 0; i < 50; ++i) {
            stored.push_back(LookAt(run * 1000 + i, "1", {{F::Name, "Лис"}}));
            store.Record(stored.back());
        }
    }
    // As a user copies the history to keep it, without the files beside it.
    const std::string copy = folder.File("copy.sqlite3");
    // Only the main file is copied. Reading all 100 looks from the copy shows that closing the
    // store put the contents of the write-ahead log into the file itself.
    std::filesystem::copy_file(path, copy);
    EXPECT_EQ(SqliteHistoryStore(copy, Mode::Read).Looks("1", {}), stored);
}

TEST(SqliteHistoryStore, SaysWhoseFileItIsInItsHeaderAndUsesWal) {
    TempFolder folder;
    // Folders made, and a name in Cyrillic, which the system's own calls must take as such.
    const std::string path = folder.File("история/лис/history.sqlite3");
    // Missing parent folders are created, and the first Record writes the schema and header.
    SqliteHistoryStore(path, Mode::Record).Record(LookAt(0, "1"));
    EXPECT_EQ(Number(path, "PRAGMA application_id"), kHistoryApplicationId);
    // user_version is the version of the last step in HistorySchema, so a new file starts at the
    // newest schema.
    EXPECT_EQ(Number(path, "PRAGMA user_version"), HistorySchema().back().version);
    EXPECT_EQ(Text(path, "PRAGMA journal_mode"), "wal");
}

TEST(SqliteHistoryStore, TakesAnEmptyFileAsNewAndReadsAMissingOneAsEmpty) {
    TempFolder folder;
    const std::string empty = folder.File("empty.sqlite3");
    // A zero-byte file counts as a new database, and Record gives it a schema.
    WriteFile(empty, "");
    SqliteHistoryStore(empty, Mode::Record).Record(LookAt(0, "1"));
    EXPECT_TRUE(SqliteHistoryStore(empty, Mode::Read).Knows("1"));

    // As another run leaves a new file between making it and committing its schema.
    const std::string blank = folder.File("blank.sqlite3");
    // Only the journal mode is set, so the file has a header but no tables and no application id.
    SqliteConnection(blank, SqliteConnection::Access::ReadWrite)
        .Execute("PRAGMA journal_mode = WAL");
    ASSERT_GT(std::filesystem::file_size(blank), 0u);
    // Read sees the blank file as empty and does not refuse it as foreign. Record then completes
    // it.
    EXPECT_FALSE(SqliteHistoryStore(blank, Mode::Read).Knows("1"));
    SqliteHistoryStore(blank, Mode::Record).Record(LookAt(0, "1"));
    EXPECT_TRUE(SqliteHistoryStore(blank, Mode::Read).Knows("1"));

    const std::string missing = folder.File("none/history.sqlite3");
    // Reading a path that does not exist finds nothing and creates neither the file nor its
    // folder.
    EXPECT_FALSE(SqliteHistoryStore(missing, Mode::Read).Knows("1"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "none"));
}

// A kind of file that is not this program's history: a label for failure messages and a function
// that makes such a file at a path.
struct ForeignFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};

TEST(SqliteHistoryStore, LeavesAFileThatIsNotItsHistoryAsItWas) {
    const ForeignFile files[] = {
        {"random bytes",
         [](const std::string& path) {
             std::string bytes(8192, '\0');
             for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
             WriteFile(path, bytes);
         }},
        {"text", [](const std::string& path) { WriteFile(path, "name,uid\nLis,61440\n"); }},
        {"another program's SQLite database",
         [](const std::string& path) {
             SqliteConnection other(path, SqliteConnection::Access::ReadWrite);
             other.Execute(
                 "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
                 "INSERT INTO notes (body) VALUES ('keep me')");
         }},
        {"another program's SQLite database with an id",
         [](const std::string& path) {
             SqliteConnection other(path, SqliteConnection::Access::ReadWrite);
             other.Execute(
                 "PRAGMA application_id = 42; PRAGMA user_version = 1;"
                 "CREATE TABLE look (id INTEGER PRIMARY KEY)");
         }},
        {"a newer schema of this program",
         [](const std::string& path) {
             // A real history file is made first. Its journal mode is then set to DELETE, which
             // leaves no -wal or -shm beside it, and user_version is raised past any version this
             // program knows.
             SqliteHistoryStore(path, Mode::Record).Record(LookAt(0, "1"));
             SqliteConnection later(path, SqliteConnection::Access::ReadWrite);
             later.Execute("PRAGMA journal_mode = DELETE; PRAGMA user_version = 99");
         }},
    };
    // Each kind of file is opened in both modes, each time as a fresh copy in its own folder.
    for (const ForeignFile& file : files) {
        for (const Mode mode : {Mode::Record, Mode::Read}) {
            TempFolder folder;
            const std::string path = folder.File("foreign.db");
            file.make(path);
            // The bytes are compared before and after, and no journal files may appear beside the
            // file. Refusing it must not write anything.
            const std::string before = FileContents(path);
            EXPECT_THROW(SqliteHistoryStore(path, mode), ENotHistoryDatabase) << file.name;
            EXPECT_EQ(FileContents(path), before) << file.name;
            for (const char* beside : {"-wal", "-shm", "-journal"})
                EXPECT_FALSE(
                    std::filesystem::exists(folder.File(std::string("foreign.db") + beside)))
                    << file.name << beside;
        }
    }
}

TEST(SqliteHistoryStore, MovesAnOlderSchemaForward) {
    TempFolder folder;
    const std::string path = folder.File("h.sqlite3");
    SqliteHistoryStore(path, Mode::Record).Record(LookAt(60, "5", {{F::Rank, "12"}}));
    // The known schema steps are copied, and one step is added whose version is one more than the
    // newest.
    std::vector<SchemaStep> later(HistorySchema().begin(), HistorySchema().end());
    const int next = later.back().version + 1;
    const std::string step = "CREATE TABLE later (id INTEGER PRIMARY KEY); PRAGMA user_version = " +
                             std::to_string(next) + ";";
    // The step holds a pointer into the string step, which lives until the end of the test and so
    // outlives every store that uses it.
    later.push_back({next, step.c_str()});
    {
        // A reader moves it forward too: the program must read a file a former version wrote.
        SqliteHistoryStore store(path, Mode::Read, later);
        EXPECT_EQ(store.Looks("5", {}).size(), 1u);
    }
    // The file now has the new version and an empty table "later", which shows the added step ran.
    EXPECT_EQ(Number(path, "PRAGMA user_version"), next);
    EXPECT_EQ(Number(path, "SELECT count(*) FROM later"), 0);
    // The program that knows only the older schema refuses the newer file.
    EXPECT_THROW(SqliteHistoryStore(path, Mode::Record), ENotHistoryDatabase);
}

}  // namespace
