#include "server/Database.h"

#include <filesystem>

namespace quellora_server {

Database::Database(Factory factory, size_t poolSize, bool postgres, std::string description)
    : factory_(std::move(factory)), poolSize_(poolSize), postgres_(postgres), description_(std::move(description)) {}

Database::Lease::Lease(Database& d) : db(d) {
    std::unique_lock lock(db.mutex_);
    db.available_.wait(lock, [&] { return !db.idle_.empty() || db.open_ < db.poolSize_; });
    if (!db.idle_.empty()) {
        connection = std::move(db.idle_.back());
        db.idle_.pop_back();
        if (connection->Healthy()) return;
        connection.reset();
        --db.open_;
    }
    ++db.open_;
    lock.unlock();
    try {
        connection = db.factory_();
    } catch (...) {
        std::lock_guard again(db.mutex_);
        --db.open_;
        db.available_.notify_one();
        throw;
    }
}

Database::Lease::~Lease() {
    std::lock_guard lock(db.mutex_);
    if (connection && connection->Healthy())
        db.idle_.push_back(std::move(connection));
    else
        --db.open_;
    db.available_.notify_one();
}

std::unique_ptr<Database> Database::Open(const std::string& dataFolder, const std::string& url) {
    std::unique_ptr<Database> db;
    if (url.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dataFolder, ec);
        if (ec) throw DbError("cannot make the data folder " + dataFolder + ": " + ec.message());
        const std::string path = (std::filesystem::path(dataFolder) / "quellora.sqlite").string();
        // One connection: SQLite takes one writer at a time anyway, and a single
        // connection keeps readers from waiting on a writer's lock.
        db = std::make_unique<Database>([path] { return OpenSqlite(path); }, 1, false, "SQLite " + path);
    } else if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        db = std::make_unique<Database>([url] { return OpenPostgres(url); }, 8, true, "PostgreSQL");
    } else {
        throw DbError("the database URL must start with postgresql:// (or leave it out for SQLite)");
    }
    db->Migrate();
    return db;
}

std::vector<std::string> SchemaStatements(bool postgres) {
    const std::string serial = postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    return {
        // One row per event id: a batch sent twice stores nothing twice.
        "CREATE TABLE IF NOT EXISTS events (event_id TEXT PRIMARY KEY, device_id TEXT NOT NULL, "
        "session_id TEXT NOT NULL, name TEXT NOT NULL, time_ms BIGINT NOT NULL, tables_version TEXT NOT NULL, "
        "cohort TEXT NOT NULL, params TEXT NOT NULL, received_ms BIGINT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS events_by_device ON events (device_id, time_ms)",
        "CREATE INDEX IF NOT EXISTS events_by_name ON events (name)",
        // Table files by content hash (hexadecimal text, so any bytes survive either database).
        "CREATE TABLE IF NOT EXISTS table_files (hash TEXT PRIMARY KEY, content_hex TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS table_versions (version TEXT PRIMARY KEY, manifest TEXT NOT NULL, "
        "created_ms BIGINT NOT NULL)",
        // The versions in the order they went live; the live one is the last not rolled back.
        "CREATE TABLE IF NOT EXISTS releases (seq " + serial +
            ", version TEXT NOT NULL, released_ms BIGINT NOT NULL, rolled_back INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    };
}

void Database::Migrate() {
    With([&](Connection& c) {
        for (const auto& sql : SchemaStatements(postgres_)) c.Execute(sql);
    });
}

}  // namespace quellora_server
