#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/files.h"

struct sqlite3;
struct sqlite3_stmt;

// One connection to a database file (UTF-8 name). Every failure throws Exception with the
// file's name and SQLite's message; a file that is no database throws ENotHistoryDatabase.
// A read-only connection reads a file that lies alone in a folder it may not write as it lies
// (immutable), since SQLite cannot make the log's index there; `files` tells what lies beside it.
class SqliteConnection {
public:
    enum class Access { ReadOnly, ReadWrite };

    SqliteConnection(Files& files, const std::string& path, Access access);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs statements that take no values.
    void Execute(const char* sql);

    // The same, for a statement that SQLite refuses at once instead of waiting while another
    // connection holds the file (a change of journal mode): tried again until the busy
    // timeout has passed.
    void ExecuteWhenFree(const char* sql);

    // The last connection's close folds the write-ahead log into the file as before, and then
    // leaves the log's file there, empty, for the next run instead of removing it.
    void KeepEmptyLogOnClose();

    // Start and end a write transaction (see SqliteWriteTransaction), with statements that
    // are prepared once, as a transaction a look makes them often.
    void BeginWrite();
    void Commit();

    const std::string& Path() const { return path_; }
    sqlite3* Handle() const { return db_; }

    // Throws for SQLite's result `code`, saying what was being done.
    [[noreturn]] void Fail(int code, std::string_view doing) const;

private:
    // Opens `name` (a path, or a URI with SQLITE_OPEN_URI in `flags`) into db_.
    void Open(const std::string& name, int flags);

    // Runs `sql`, prepared into `statement` the first time.
    void ExecuteKept(sqlite3_stmt*& statement, const char* sql);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

// One prepared statement, reset for another run by Reset(). Values are always bound, never
// written into the statement's text.
class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& connection, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1.
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, std::int64_t number);
    SqliteStatement& BindNull(int index);

    // True while there is a row to read.
    bool Step();
    // Ready for another run, values unbound.
    void Reset();

    bool IsNull(int column) const;
    bool IsInteger(int column) const;
    std::int64_t Integer(int column) const;
    std::string Text(int column) const;
    // The same text, valid until the statement steps or resets.
    std::string_view View(int column) const;

private:
    SqliteConnection& connection_;
    sqlite3_stmt* statement_ = nullptr;
};

// A write transaction that takes the database's write lock at its start, so that two writers
// wait for each other instead of failing halfway; rolled back unless committed.
class SqliteWriteTransaction {
public:
    explicit SqliteWriteTransaction(SqliteConnection& connection);
    ~SqliteWriteTransaction();
    SqliteWriteTransaction(const SqliteWriteTransaction&) = delete;
    SqliteWriteTransaction& operator=(const SqliteWriteTransaction&) = delete;

    void Commit();

private:
    SqliteConnection& connection_;
    bool open_ = true;
};
