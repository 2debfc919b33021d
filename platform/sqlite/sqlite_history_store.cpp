#include "platform/sqlite/sqlite_history_store.h"

#include <sqlite3.h>

#include <limits>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/history/name_key.h"
#include "platform/sqlite/sqlite_connection.h"

namespace {

using Access = SqliteConnection::Access;

// name_key(TEXT) in SQL. Called from SQLite's C frames, which no exception may cross.
void NameKeyFunction(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    try {
        const std::string key = NameKey(
            std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(values[0]))));
        sqlite3_result_text(context, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    } catch (...) {
        sqlite3_result_error_nomem(context);
    }
}

// A connection with the functions the schema's steps call.
std::unique_ptr<SqliteConnection> Connect(Files& files, const std::string& path, Access access) {
    auto connection = std::make_unique<SqliteConnection>(files, path, access);
    const int result = sqlite3_create_function(connection->Handle(), "name_key", 1,
                                               SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                               NameKeyFunction, nullptr, nullptr);
    if (result != SQLITE_OK) connection->Fail(result, "cannot add name_key()");
    return connection;
}

std::int64_t PragmaNumber(SqliteConnection& connection, const char* pragma) {
    SqliteStatement statement(connection, pragma);
    if (!statement.Step()) connection.Fail(0, "cannot read its header");
    return statement.Integer(0);
}

// The schema version of a file that must be this program's history of a version it knows;
// read on a connection that cannot write.
int CheckedVersion(SqliteConnection& connection, int known) {
    const std::int64_t application = PragmaNumber(connection, "PRAGMA application_id");
    const std::int64_t version = PragmaNumber(connection, "PRAGMA user_version");
    if (application != kHistoryApplicationId) {
        throw ENotHistoryDatabase(connection.Path() +
                                  ": not a Skorvik history database (another program's SQLite "
                                  "database)");
    }
    if (version > known) {
        throw ENotHistoryDatabase(
            connection.Path() + ": a history database of a newer Skorvik (schema " +
            std::to_string(version) + "; this one knows up to " + std::to_string(known) + ")");
    }
    return static_cast<int>(version);
}

// An SQLite file with no id and nothing in it, such as another run of this program leaves
// between creating the file and committing its schema: as good as empty.
bool HoldsNothing(SqliteConnection& connection) {
    return PragmaNumber(connection, "PRAGMA application_id") == 0 &&
           PragmaNumber(connection, "PRAGMA user_version") == 0 &&
           PragmaNumber(connection, "SELECT count(*) FROM sqlite_schema") == 0;
}

// Moves the database forward to the last step of `schema`, in one transaction that holds the
// write lock, so that two processes opening one new file make its schema once.
void MoveForward(SqliteConnection& connection, std::span<const SchemaStep> schema) {
    SqliteWriteTransaction transaction(connection);
    const std::int64_t application = PragmaNumber(connection, "PRAGMA application_id");
    const int version = static_cast<int>(PragmaNumber(connection, "PRAGMA user_version"));
    if (version > 0 || application != 0) CheckedVersion(connection, schema.back().version);
    for (const SchemaStep& step : schema) {
        if (step.version > version) connection.Execute(step.sql);
    }
    transaction.Commit();
}

// A plain integer is stored as one: "27" and "-3", but not "027", "+3" or "-0", which would
// come back spelled otherwise.
bool IsPlainInteger(std::string_view text) {
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 18 || (digits.front() == '0' && text.size() > 1))
        return false;
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
}

void BindValue(SqliteStatement& statement, int index, const std::string& value) {
    if (IsPlainInteger(value)) {
        statement.Bind(index, static_cast<std::int64_t>(std::stoll(value)));
    } else {
        statement.Bind(index, value);
    }
}

// Into `value`, whose room is used again.
void ReadValue(const SqliteStatement& statement, int column, std::string& value) {
    if (statement.IsInteger(column)) {
        value = std::to_string(statement.Integer(column));
    } else {
        value.assign(statement.View(column));
    }
}

// A look's columns, in the order ReadLook reads them; each query adds its own condition.
const char kSelectLook[] =
    "SELECT l.at, l.by_uid, q.value, p.uid, n.value, l.level, l.experience, l.rank, c.value, "
    "l.wins, l.losses, l.win_percentage, e.value, l.status FROM look l "
    "JOIN player p ON p.id = l.player JOIN text q ON q.id = l.query "
    "JOIN text n ON n.id = l.name JOIN text c ON c.id = l.country "
    "LEFT JOIN text e ON e.id = l.server_error ";

// Reads a row of kSelectLook into `look`, whose strings keep their room for the next row.
void ReadLook(const SqliteStatement& row, Look& look) {
    look.at = row.Integer(0);
    look.mode = row.Integer(1) ? QueryMode::ByUid : QueryMode::ByName;
    look.query.assign(row.View(2));
    look[ProfileField::Uid].assign(row.View(3));
    look[ProfileField::Name].assign(row.View(4));
    ReadValue(row, 5, look[ProfileField::Level]);
    ReadValue(row, 6, look[ProfileField::Experience]);
    ReadValue(row, 7, look[ProfileField::Rank]);
    look[ProfileField::Country].assign(row.View(8));
    ReadValue(row, 9, look[ProfileField::Wins]);
    ReadValue(row, 10, look[ProfileField::Losses]);
    ReadValue(row, 11, look[ProfileField::WinPercentage]);
    look.serverError = row.IsNull(12) ? std::nullopt : std::optional(row.Text(12));
    look.status = row.IsNull(13) ? std::nullopt : std::optional(static_cast<int>(row.Integer(13)));
}

// Runs a statement to its end and resets it, also when reading its rows throws.
class Run {
public:
    explicit Run(SqliteStatement& statement) : statement_(statement) {}
    ~Run() { statement_.Reset(); }
    SqliteStatement& operator*() { return statement_; }
    SqliteStatement* operator->() { return &statement_; }

private:
    SqliteStatement& statement_;
};

// A statement prepared when it is first run: a run that only reads, or only records, uses
// few of the store's.
class Lazy {
public:
    Lazy(SqliteConnection& connection, std::string sql)
        : connection_(connection), sql_(std::move(sql)) {}
    SqliteStatement& operator*() {
        if (!statement_) statement_.emplace(connection_, sql_.c_str());
        return *statement_;
    }

private:
    SqliteConnection& connection_;
    std::string sql_;
    std::optional<SqliteStatement> statement_;
};

}  // namespace

struct SqliteHistoryStore::Statements {
    using Ids = std::unordered_map<std::string, std::int64_t>;

    explicit Statements(SqliteConnection& c)
        : findPlayer(c, "SELECT id FROM player WHERE uid = ?1"),
          addPlayer(c, "INSERT INTO player (uid) VALUES (?1) RETURNING id"),
          findText(c, "SELECT id FROM text WHERE value = ?1"),
          addText(c, "INSERT INTO text (value) VALUES (?1) RETURNING id"),
          latest(c, std::string(kSelectLook) +
                        "WHERE l.player = ?1 ORDER BY l.at DESC, l.id DESC LIMIT 1"),
          addLook(c,
                  "INSERT INTO look (player, at, by_uid, query, name, level, experience, rank, "
                  "country, wins, losses, win_percentage, server_error, status) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"),
          addKey(c, "INSERT OR IGNORE INTO player_key (key, player) VALUES (?1, ?2)"),
          named(c,
                "SELECT p.uid FROM player_key k JOIN player p ON p.id = k.player "
                "WHERE k.key = ?1 ORDER BY p.uid"),
          looks(c, std::string(kSelectLook) +
                       "WHERE p.uid = ?1 AND l.at BETWEEN ?2 AND ?3 ORDER BY l.at, l.id") {}

    // The row id that `find` gives for `key`, added by `add` when there is none. An id is
    // remembered once the transaction that found or added it has committed: rows are never
    // removed, so a committed id stays right for the life of the connection.
    std::int64_t IdOf(Ids& known, Lazy& find, Lazy& add, const std::string& key) {
        if (const auto found = known.find(key); found != known.end()) return found->second;
        std::int64_t id = 0;
        {
            Run found(*find);
            if (found->Bind(1, key).Step()) id = found->Integer(0);
        }
        if (id == 0) {
            Run added(*add);
            added->Bind(1, key).Step();
            id = added->Integer(0);
        }
        learnedIds.push_back({&known, key, id});
        return id;
    }

    std::int64_t PlayerId(const std::string& uid) {
        return IdOf(players, findPlayer, addPlayer, uid);
    }
    std::int64_t TextId(const std::string& value) { return IdOf(texts, findText, addText, value); }

    // Adds the pair unless this connection has stored it already.
    void AddKey(std::string key, std::int64_t player) {
        Key pair(std::move(key), player);
        if (keys.contains(pair)) return;
        Run add(*addKey);
        add->Bind(1, pair.first).Bind(2, player).Step();
        learnedKeys.push_back(std::move(pair));
    }

    // What the last transaction found becomes known once it has committed; forgotten when it
    // did not.
    void Committed() {
        for (const Learned& learned : learnedIds) learned.ids->emplace(learned.key, learned.id);
        keys.insert(learnedKeys.begin(), learnedKeys.end());
        RolledBack();
    }
    void RolledBack() {
        learnedIds.clear();
        learnedKeys.clear();
    }

    struct Learned {
        Ids* ids;
        std::string key;
        std::int64_t id;
    };
    using Key = std::pair<std::string, std::int64_t>;

    Ids players;
    Ids texts;
    std::set<Key> keys;
    std::vector<Learned> learnedIds;
    std::vector<Key> learnedKeys;

    Lazy findPlayer;
    Lazy addPlayer;
    Lazy findText;
    Lazy addText;
    Lazy latest;
    Lazy addLook;
    Lazy addKey;
    Lazy named;
    Lazy looks;
};

SqliteHistoryStore::SqliteHistoryStore(Files& files, const std::string& path, Mode mode,
                                       std::span<const SchemaStep> schema) {
    const int known = schema.back().version;
    FileState state = files.StateOf(path);
    int version = 0;
    std::unique_ptr<SqliteConnection> probe;
    if (state == FileState::Present) {
        probe = Connect(files, path, Access::ReadOnly);
        if (HoldsNothing(*probe)) {
            state = FileState::Empty;
        } else {
            version = CheckedVersion(*probe, known);
        }
    }
    if (mode == Mode::Read && state != FileState::Present) {
        // Nothing was recorded there: read an empty history, and leave the place alone.
        connection_ = Connect(files, ":memory:", Access::ReadWrite);
        MoveForward(*connection_, schema);
    } else if (mode == Mode::Read && version == known) {
        // The probe has read the schema already; a reader needs no other connection.
        connection_ = std::move(probe);
    } else {
        if (state == FileState::Missing) files.MakeParentFolder(path);
        connection_ = Connect(files, path, Access::ReadWrite);
        // A look changes two pages, each a frame of the log that is written, checksummed and
        // copied into the file: small pages keep that small. Taken only by a new file, before
        // it turns to WAL.
        connection_->Execute("PRAGMA page_size = 1024");
        connection_->ExecuteWhenFree("PRAGMA journal_mode = WAL");
        // Closed only once this connection has read: the log's index that the probe built
        // stays for it, which would otherwise read the whole log again.
        probe.reset();
        connection_->Execute("PRAGMA synchronous = NORMAL");
        // A run ends with its looks in the file itself, which can be copied alone; the log's
        // file stays, since removing it and making it again cost each run two more syncs.
        connection_->KeepEmptyLogOnClose();
        MoveForward(*connection_, schema);
    }
    statements_ = std::make_unique<Statements>(*connection_);
}

SqliteHistoryStore::~SqliteHistoryStore() = default;

std::optional<Look> SqliteHistoryStore::Record(const Look& look) {
    std::optional<SqliteWriteTransaction> transaction;
    if (!inOneTransaction_) transaction.emplace(*connection_);
    Statements& s = *statements_;
    // What an earlier Record() learned and did not commit on its own.
    s.RolledBack();
    const std::int64_t player = s.PlayerId(look.Uid());
    std::optional<Look> previous;
    {
        Run latest(*s.latest);
        if (latest->Bind(1, player).Step()) ReadLook(*latest, previous.emplace());
    }
    const std::int64_t name = s.TextId(look[ProfileField::Name]);
    {
        Run add(*s.addLook);
        add->Bind(1, player).Bind(2, static_cast<std::int64_t>(look.at));
        add->Bind(3, static_cast<std::int64_t>(look.mode == QueryMode::ByUid ? 1 : 0));
        add->Bind(4, s.TextId(look.query)).Bind(5, name);
        BindValue(*add, 6, look[ProfileField::Level]);
        BindValue(*add, 7, look[ProfileField::Experience]);
        BindValue(*add, 8, look[ProfileField::Rank]);
        add->Bind(9, s.TextId(look[ProfileField::Country]));
        BindValue(*add, 10, look[ProfileField::Wins]);
        BindValue(*add, 11, look[ProfileField::Losses]);
        BindValue(*add, 12, look[ProfileField::WinPercentage]);
        if (look.serverError) {
            add->Bind(13, s.TextId(*look.serverError));
        } else {
            add->BindNull(13);
        }
        if (look.status) {
            add->Bind(14, static_cast<std::int64_t>(*look.status));
        } else {
            add->BindNull(14);
        }
        add->Step();
    }
    s.AddKey(NameKey(look[ProfileField::Name]), player);
    if (look.mode == QueryMode::ByName) s.AddKey(NameKey(look.query), player);
    if (transaction) {
        transaction->Commit();
        s.Committed();
    }
    return previous;
}

std::vector<std::string> SqliteHistoryStore::UidsNamed(std::string_view name) {
    std::vector<std::string> uids;
    Run named(*statements_->named);
    named->Bind(1, NameKey(name));
    while (named->Step()) uids.push_back(named->Text(0));
    return uids;
}

bool SqliteHistoryStore::Knows(std::string_view uid) {
    Run found(*statements_->findPlayer);
    return found->Bind(1, uid).Step();
}

void SqliteHistoryStore::EachLook(std::string_view uid, const TimeBounds& period,
                                  const std::function<void(Look&)>& take) {
    Run run(*statements_->looks);
    run->Bind(1, uid);
    run->Bind(2, static_cast<std::int64_t>(
                     period.since.value_or(std::numeric_limits<UtcSeconds>::min())));
    run->Bind(3, static_cast<std::int64_t>(
                     period.until.value_or(std::numeric_limits<UtcSeconds>::max())));
    Look look;
    while (run->Step()) {
        ReadLook(*run, look);
        take(look);
    }
}

void SqliteHistoryStore::InOneTransaction(const std::function<void()>& work) {
    SqliteWriteTransaction transaction(*connection_);
    inOneTransaction_ = true;
    try {
        work();
    } catch (...) {
        inOneTransaction_ = false;
        throw;
    }
    inOneTransaction_ = false;
    transaction.Commit();
}
