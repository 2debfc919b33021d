#include "platform/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "core/history/history_store.h"

namespace {

// Long enough for the other writer's short transactions, short enough that a stuck one is
// told about rather than waited for.
constexpr int kBusyTimeoutMs = 10'000;

// `path` as an SQLite URI that opens it read-only and immutable. Only the characters that the
// URI's reading would take for its own are escaped; a leading "/" keeps an empty authority, so
// that a path of "//" is not read as a host.
std::string ImmutableUri(const std::string& path) {
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            constexpr char kHex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?mode=ro&immutable=1";
}

// A history that is only read, copied alone into a folder this user may not write: it is in
// WAL mode, so SQLite wants to make the log's index beside it, and says the file is read-only
// (or, where an empty log lies beside it, that it cannot be opened).
// With no index there, and no log or an empty one, nothing is writing it and nothing waits in
// a log, so it may be read as it lies. A log that holds looks is not passed over.
bool ReadableOnlyAsItLies(sqlite3* db, Files& files, const std::string& path) {
    const int code = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    const int primary = code & 0xff;
    return (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) &&
           files.StateOf(path + "-wal") != FileState::Present &&
           files.KindOf(path + "-shm") == PathKind::Missing;
}

}  // namespace

SqliteConnection::SqliteConnection(Files& files, const std::string& path, Access access)
    : path_(path) {
    const int flags = (access == Access::ReadOnly ? SQLITE_OPEN_READONLY
                                                  : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    Open(path, flags);
    if (access == Access::ReadOnly && ReadableOnlyAsItLies(db_, files, path)) {
        sqlite3_close(db_);
        db_ = nullptr;
        Open(ImmutableUri(path), flags | SQLITE_OPEN_URI);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

void SqliteConnection::Open(const std::string& name, int flags) {
    const int code = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (code != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        sqlite3_close(db_);
        db_ = nullptr;
        throw Exception(path_ + ": cannot open: " + message);
    }
}

SqliteConnection::~SqliteConnection() {
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
    sqlite3_close(db_);
}

void SqliteConnection::ExecuteKept(sqlite3_stmt*& statement, const char* sql) {
    int code = statement ? SQLITE_OK
                         : sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement,
                                              nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(statement);
    if (statement) sqlite3_reset(statement);
    if (code != SQLITE_DONE && code != SQLITE_OK) Fail(code, "cannot write");
}

void SqliteConnection::BeginWrite() { ExecuteKept(begin_, "BEGIN IMMEDIATE"); }

void SqliteConnection::Commit() { ExecuteKept(commit_, "COMMIT"); }

void SqliteConnection::Execute(const char* sql) {
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) Fail(code, "cannot write");
}

void SqliteConnection::KeepEmptyLogOnClose() {
    int persist = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    Execute("PRAGMA journal_size_limit = 0");
}

void SqliteConnection::ExecuteWhenFree(const char* sql) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (code == SQLITE_OK) return;
        if ((code & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline)
            Fail(code, "cannot write");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void SqliteConnection::Fail(int code, std::string_view doing) const {
    const std::string message = path_ + ": " + std::string(doing) + ": " + sqlite3_errmsg(db_);
    if ((code & 0xff) == SQLITE_NOTADB)
        throw ENotHistoryDatabase(path_ + ": not a Skorvik history database (not SQLite)");
    throw Exception(message);
}

SqliteStatement::SqliteStatement(SqliteConnection& connection, const char* sql)
    : connection_(connection) {
    const int code = sqlite3_prepare_v3(connection.Handle(), sql, -1, SQLITE_PREPARE_PERSISTENT,
                                        &statement_, nullptr);
    if (code != SQLITE_OK) connection.Fail(code, "cannot read");
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // SQLite takes an empty text with a null pointer for NULL.
    const int code = sqlite3_bind_text64(statement_, index, text.data() ? text.data() : "",
                                         text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code != SQLITE_OK) connection_.Fail(code, "cannot bind");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t number) {
    const int code = sqlite3_bind_int64(statement_, index, number);
    if (code != SQLITE_OK) connection_.Fail(code, "cannot bind");
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    const int code = sqlite3_bind_null(statement_, index);
    if (code != SQLITE_OK) connection_.Fail(code, "cannot bind");
    return *this;
}

bool SqliteStatement::Step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    sqlite3_reset(statement_);
    connection_.Fail(code, sqlite3_stmt_readonly(statement_) ? "cannot read" : "cannot write");
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

bool SqliteStatement::IsInteger(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_INTEGER;
}

std::int64_t SqliteStatement::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::Text(int column) const { return std::string(View(column)); }

std::string_view SqliteStatement::View(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return text ? std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
                : std::string_view();
}

SqliteWriteTransaction::SqliteWriteTransaction(SqliteConnection& connection)
    : connection_(connection) {
    connection_.BeginWrite();
}

SqliteWriteTransaction::~SqliteWriteTransaction() {
    if (open_) sqlite3_exec(connection_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteWriteTransaction::Commit() {
    connection_.Commit();
    open_ = false;
}
