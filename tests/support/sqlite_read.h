#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/sqlite/sqlite_connection.h"
#include "support/system_files.h"

// What a history file holds, read on a connection of its own that cannot write: for tests that
// check a file other processes wrote.

// The first column of the first row of `sql`, an integer (a count).
inline std::int64_t Count(const std::string& path, const char* sql) {
    SqliteConnection connection(SystemFiles(), path, SqliteConnection::Access::ReadOnly);
    SqliteStatement statement(connection, sql);
    EXPECT_TRUE(statement.Step()) << sql;
    return statement.Integer(0);
}

// SQLite's own check of the file: "ok" when it is sound.
inline std::string IntegrityCheck(const std::string& path) {
    SqliteConnection connection(SystemFiles(), path, SqliteConnection::Access::ReadOnly);
    SqliteStatement statement(connection, "PRAGMA integrity_check");
    EXPECT_TRUE(statement.Step());
    return statement.Text(0);
}
