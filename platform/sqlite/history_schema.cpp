#include "platform/sqlite/history_schema.h"

namespace {

// Each distinct text (a name, a country, a query, a server error) is stored once, and a look
// holds its number: a look is mostly numbers, which keeps it small. A value that is a plain
// integer is stored as one and every other value as the text it was, so "012" comes back as
// "012": the value columns have no type, which makes SQLite keep what it is given.
constexpr SchemaStep kSteps[] = {
    {1, R"(
CREATE TABLE player (
    id INTEGER PRIMARY KEY,
    uid TEXT NOT NULL UNIQUE
);
CREATE TABLE text (
    id INTEGER PRIMARY KEY,
    value TEXT NOT NULL UNIQUE
);
CREATE TABLE player_name (
    name INTEGER NOT NULL REFERENCES text (id),
    player INTEGER NOT NULL REFERENCES player (id),
    PRIMARY KEY (name, player)
) WITHOUT ROWID;
CREATE TABLE look (
    id INTEGER PRIMARY KEY,
    player INTEGER NOT NULL REFERENCES player (id),
    at INTEGER NOT NULL,
    by_uid INTEGER NOT NULL,
    query INTEGER NOT NULL REFERENCES text (id),
    name INTEGER NOT NULL REFERENCES text (id),
    level,
    experience,
    rank,
    country INTEGER NOT NULL REFERENCES text (id),
    wins,
    losses,
    win_percentage,
    server_error INTEGER REFERENCES text (id),
    status INTEGER
);
CREATE INDEX look_by_player ON look (player, at);
PRAGMA application_id = 1397444434;
PRAGMA user_version = 1;
)"},
    // A player is found by every name a page showed for him and every name he was asked for
    // by, in any case: name_key() of each, which SQLite cannot fold beyond ASCII. It takes the
    // place of player_name, which matched the shown name exactly.
    {2, R"(
CREATE TABLE player_key (
    key TEXT NOT NULL,
    player INTEGER NOT NULL REFERENCES player (id),
    PRIMARY KEY (key, player)
) WITHOUT ROWID;
INSERT OR IGNORE INTO player_key (key, player)
    SELECT name_key(t.value), pn.player FROM player_name pn JOIN text t ON t.id = pn.name;
INSERT OR IGNORE INTO player_key (key, player)
    SELECT name_key(q.value), asked.player
    FROM (SELECT DISTINCT query, player FROM look WHERE by_uid = 0) asked
    JOIN text q ON q.id = asked.query;
DROP TABLE player_name;
PRAGMA user_version = 2;
)"},
};

static_assert(kHistoryApplicationId == 1397444434);

}  // namespace

std::span<const SchemaStep> HistorySchema() { return kSteps; }
