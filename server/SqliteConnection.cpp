// SQLite: one file in the data folder, written ahead (WAL) and synced at every commit.
#include <sqlite3.h>

#include <map>

#include "server/Database.h"

namespace quellora_server {

namespace {

// One database handle with its prepared statements. It is opened with NOMUTEX, so SQLite does no
// locking on it and the caller must keep it to one thread at a time.
class SqliteConnection : public Connection {
public:
    explicit SqliteConnection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and must be
            // closed. The text is copied first because closing frees it, and the close is done
            // here because a throwing constructor never reaches the destructor.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DbError("cannot open " + path + ": " + why);
        }
        // Another process (the publish command beside a running service) may hold the
        // write lock for a moment: wait for it rather than fail.
        sqlite3_busy_timeout(db_, 10000);
        run("PRAGMA journal_mode=WAL");
        // A stored event has been answered 2xx: it must outlive a power cut, not only a kill.
        run("PRAGMA synchronous=FULL");
    }
    ~SqliteConnection() override {
        // Statements go first: sqlite3_close refuses to close a handle that still has some.
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    SqliteConnection(const SqliteConnection&) = delete;  // owns the handle
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::vector<Row> Query(const std::string& sql, const std::vector<std::string>& params) override {
        sqlite3_stmt* stmt = prepare(sql, params);
        std::vector<Row> rows;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Row row;
            const int n = sqlite3_column_count(stmt);
            for (int i = 0; i < n; ++i) {
                // The text must be fetched before its length, because this call may convert a
                // number to text and the length is that of the result. NULL comes back as the
                // empty text.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                row.emplace_back(text ? std::string(text, sqlite3_column_bytes(stmt, i)) : std::string());
            }
            rows.push_back(std::move(row));
        }
        finish(stmt, rc, sql);
        return rows;
    }

    long long Execute(const std::string& sql, const std::vector<std::string>& params) override {
        sqlite3_stmt* stmt = prepare(sql, params);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        finish(stmt, rc, sql);
        // The count belongs to the latest INSERT, UPDATE or DELETE, so it means nothing after a
        // statement such as BEGIN.
        return sqlite3_changes(db_);
    }

    // `values` is flat: 6 values with 3 columns run the statement twice, from 0 and from 3.
    // `columns` must be at least 1, or `at` would never advance. A failing row throws, and undoing
    // the rows before it is left to the caller's transaction.
    long long ExecuteEach(const std::string& sql, size_t columns, const std::vector<std::string>& values) override {
        sqlite3_stmt* stmt = prepare(sql, {});
        long long changed = 0;
        for (size_t at = 0; at + columns <= values.size(); at += columns) {
            sqlite3_reset(stmt);
            // SQLITE_STATIC binds without copying, so `values` must stay unchanged until the step
            // is done.
            for (size_t i = 0; i < columns; ++i)
                sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[at + i].data(),
                                  static_cast<int>(values[at + i].size()), SQLITE_STATIC);
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            finish(stmt, rc, sql);
            changed += sqlite3_changes(db_);
        }
        return changed;
    }

    // IMMEDIATE takes the write lock at once, so any waiting happens here and not halfway through
    // the transaction.
    void Begin() override { Execute("BEGIN IMMEDIATE", {}); }
    bool IsPostgres() const override { return false; }

private:
    void run(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : "unknown error";
            sqlite3_free(error);
            throw DbError(std::string(sql) + ": " + why);
        }
    }

    // Statements are prepared once and kept: the same few run for every request.
    sqlite3_stmt* prepare(const std::string& sql, const std::vector<std::string>& params) {
        // A reference into the map, so a newly prepared statement is stored in place. The SQL text
        // is the key: values belong in `params`, or every call would add an entry.
        sqlite3_stmt*& stmt = statements_[sql];
        if (!stmt && sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            statements_.erase(sql);
            throw DbError(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
        }
        // A kept statement still carries its last run and values. Both are cleared, and a
        // parameter left unbound is then NULL.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].data(), static_cast<int>(params[i].size()),
                              SQLITE_STATIC);
        return stmt;
    }

    void finish(sqlite3_stmt* stmt, int rc, const std::string& sql) {
        // The reset comes before the throw so that a failed statement does not keep its locks. The
        // error message of the step survives it.
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) throw DbError(std::string(sqlite3_errmsg(db_)) + " in: " + sql.substr(0, 80));
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Connection> OpenSqlite(const std::string& path) { return std::make_unique<SqliteConnection>(path); }

}  // namespace quellora_server
