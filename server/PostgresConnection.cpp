// PostgreSQL over libpq: the same statements, their `?` numbered as PostgreSQL wants.
#include <libpq-fe.h>

#include <map>

#include "server/Database.h"

namespace quellora_server {

namespace {

// `?` becomes $1, $2, ...; our statements hold no `?` inside quotes.
std::string numbered(const std::string& sql) {
    // "VALUES (?, ?)" becomes "VALUES ($1, $2)". The 16 spare bytes leave room for the added
    // digits; longer text just makes the string grow.
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    for (char c : sql) {
        if (c == '?')
            out += "$" + std::to_string(++n);
        else
            out += c;
    }
    return out;
}

// Owns one libpq connection and the statements prepared on it. Query and Execute both go through
// run, which returns a good result or throws DbError; whoever calls run must clear the result.
class PostgresConnection : public Connection {
public:
    explicit PostgresConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // libpq's message names the host and the reason, never the password.
            const std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            // The destructor does not run when the constructor throws, so the connection is closed
            // here, after its message has been copied. PQfinish accepts null.
            PQfinish(conn_);
            throw DbError("cannot connect to PostgreSQL: " + why);
        }
        PQclear(PQexec(conn_, "SET client_min_messages TO WARNING"));
    }
    ~PostgresConnection() override { PQfinish(conn_); }
    PostgresConnection(const PostgresConnection&) = delete;  // owns the connection
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    std::vector<Row> Query(const std::string& sql, const std::vector<std::string>& params) override {
        PGresult* r = run(sql, params);
        std::vector<Row> rows;
        const int n = PQntuples(r), cols = PQnfields(r);
        rows.reserve(n);
        for (int i = 0; i < n; ++i) {
            Row row;
            // Built with an explicit length, so a value is taken whole. For NULL libpq gives an
            // empty string of length 0.
            for (int j = 0; j < cols; ++j) row.emplace_back(PQgetvalue(r, i, j), PQgetlength(r, i, j));
            rows.push_back(std::move(row));
        }
        PQclear(r);
        return rows;
    }

    long long Execute(const std::string& sql, const std::vector<std::string>& params) override {
        PGresult* r = run(sql, params);
        const char* tuples = PQcmdTuples(r);
        // The count is empty text for commands that touch no rows, such as BEGIN, and std::stoll
        // would throw on that.
        const long long n = tuples && *tuples ? std::stoll(tuples) : 0;
        PQclear(r);
        return n;
    }

    void Begin() override { Execute("BEGIN", {}); }
    bool IsPostgres() const override { return true; }
    // Reports the state libpq last saw and sends nothing, so a dropped link shows only after some
    // call has failed on it.
    bool Healthy() override { return PQstatus(conn_) == CONNECTION_OK; }

private:
    // Statements are prepared on the server once per connection (a batch's insert
    // is long, and parsing it again for every batch would cost more than storing it).
    const std::string* prepared(const std::string& sql, int params) {
        // The key is the text with its `?` marks, so batch inserts of 3 and of 4 events are two
        // entries.
        if (auto it = statements_.find(sql); it != statements_.end()) return &it->second;
        // Null tells run to send the statement unprepared. Entries are never removed, so a full
        // map stays full, and the size works as a name that is not used twice: "q0", "q1" and so
        // on.
        if (statements_.size() >= kMostPrepared) return nullptr;
        const std::string name = "q" + std::to_string(statements_.size());
        PGresult* r = PQprepare(conn_, name.c_str(), numbered(sql).c_str(), params, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok) return nullptr;
        // The pointer stays good across later inserts, because std::map does not move its
        // elements.
        return &statements_.emplace(sql, name).first->second;
    }

    PGresult* run(const std::string& sql, const std::vector<std::string>& params) {
        std::vector<const char*> values;
        values.reserve(params.size());
        // These pointers lead into `params`, which must outlive the call. No lengths are passed,
        // so libpq reads each value as text up to its zero terminator.
        for (const auto& p : params) values.push_back(p.c_str());
        const int n = static_cast<int>(params.size());
        const std::string* name = prepared(sql, n);
        PGresult* r = name ? PQexecPrepared(conn_, name->c_str(), n, values.data(), nullptr, nullptr, 0)
                           : PQexecParams(conn_, numbered(sql).c_str(), n, nullptr, values.data(), nullptr, nullptr, 0);
        const auto status = PQresultStatus(r);
        // COMMAND_OK is the success of a statement without a result set, TUPLES_OK of one that
        // returns rows, even none. Any other status frees the result, once its message is copied,
        // and throws.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string why = PQresultErrorMessage(r);
            PQclear(r);
            throw DbError("PostgreSQL: " + why);
        }
        return r;
    }

    static constexpr size_t kMostPrepared = 200;
    PGconn* conn_;
    // From SQL text to the name it was prepared under. Prepared names belong to one server
    // session, so each connection needs its own map.
    std::map<std::string, std::string> statements_;
};

}  // namespace

std::unique_ptr<Connection> OpenPostgres(const std::string& url) { return std::make_unique<PostgresConnection>(url); }

}  // namespace quellora_server
