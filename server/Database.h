#pragma once
// The service's storage: SQLite in the data folder by default, PostgreSQL when
// given a connection URL. Statements are written once with `?` placeholders;
// every value travels as a parameter, never inside the SQL text.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace quellora_server {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// NULL reads as the empty text.
using Row = std::vector<std::string>;

class Connection {
public:
    virtual ~Connection() = default;
    virtual std::vector<Row> Query(const std::string& sql, const std::vector<std::string>& params = {}) = 0;
    // The number of rows changed.
    virtual long long Execute(const std::string& sql, const std::vector<std::string>& params = {}) = 0;
    // `sql` once for each run of `columns` values in `values`; the rows changed in all.
    virtual long long ExecuteEach(const std::string& sql, size_t columns, const std::vector<std::string>& values) {
        long long changed = 0;
        for (size_t at = 0; at + columns <= values.size(); at += columns)
            changed += Execute(sql, std::vector<std::string>(values.begin() + at, values.begin() + at + columns));
        return changed;
    }
    // Starts a transaction that writes (SQLite takes its write lock at once, so two
    // writers never deadlock upgrading a read lock).
    virtual void Begin() = 0;
    virtual bool IsPostgres() const = 0;
    // False when the connection is gone (a restarted server); the pool then reconnects.
    virtual bool Healthy() { return true; }
};

class Database {
public:
    // `url` empty: SQLite in `dataFolder` (made when missing); otherwise a
    // "postgresql://" or "postgres://" URL. Throws DbError.
    static std::unique_ptr<Database> Open(const std::string& dataFolder, const std::string& url);
    // Creates the tables when missing.
    void Migrate();

    // A connection of the pool, handed back when `fn` returns.
    template <class Fn>
    auto With(Fn&& fn) {
        Lease lease(*this);
        return fn(*lease.connection);
    }
    // `fn` inside one transaction: committed when it returns, rolled back when it throws.
    template <class Fn>
    auto Transaction(Fn&& fn) {
        return With([&](Connection& c) {
            c.Begin();
            try {
                if constexpr (std::is_void_v<decltype(fn(c))>) {
                    fn(c);
                    c.Execute("COMMIT");
                } else {
                    auto result = fn(c);
                    c.Execute("COMMIT");
                    return result;
                }
            } catch (...) {
                try {
                    c.Execute("ROLLBACK");
                } catch (const DbError&) {
                    // The connection broke; the pool replaces it.
                }
                throw;
            }
        });
    }
    bool IsPostgres() const { return postgres_; }
    // What the operator reads in logs: never the URL, which may hold a password.
    std::string Describe() const { return description_; }

    using Factory = std::function<std::unique_ptr<Connection>()>;
    Database(Factory factory, size_t poolSize, bool postgres, std::string description);

private:
    struct Lease {
        explicit Lease(Database& db);
        ~Lease();
        Lease(const Lease&) = delete;  // hands its connection back once
        Lease& operator=(const Lease&) = delete;
        Database& db;
        std::unique_ptr<Connection> connection;
    };

    Factory factory_;
    size_t poolSize_;
    size_t open_ = 0;
    bool postgres_;
    std::string description_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::mutex mutex_;
    std::condition_variable available_;
};

// The connections themselves, for the benchmark's side-by-side baseline.
std::unique_ptr<Connection> OpenSqlite(const std::string& path);
std::unique_ptr<Connection> OpenPostgres(const std::string& url);
// The statements that create the schema, one by one.
std::vector<std::string> SchemaStatements(bool postgres);

}  // namespace quellora_server
