#pragma once

#include <span>

// One step of the history database's schema: the statements that take a database of the
// version before to `version`, ending with the PRAGMA that says so. Steps stand in version
// order from 1; a database is moved forward through each step it has not had, one
// transaction for all of them. A step may call name_key(TEXT), NameKey() of the text, which
// the store gives each of its connections.
struct SchemaStep {
    int version;
    const char* sql;
};

// "SKOR" in the header's application_id: the file is this program's history.
inline constexpr int kHistoryApplicationId = 0x534B4F52;

// The program's schema, every version it knows.
std::span<const SchemaStep> HistorySchema();
