// Events stored through quellora-server over loopback, in batches of 100, beside
// the same rows (same schema, indexes and durability) inserted straight into the
// database in transactions of 100 rows, in one run.
//   ingest_vs_raw_sqlite    service events/s over raw SQLite events/s (goal >= 0.5)
//   ingest_events_per_s     events/s stored through the service on SQLite
//   ingest_vs_raw_postgres  the same on a PostgreSQL server the benchmark starts (when installed)
// The service is posted to by 4 clients at once; the `_one_client` counters give one alone.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/TempFolder.h"
#include "common/TempPostgres.h"
#include "server/Database.h"
#include "server/Events.h"
#include "server/Service.h"

namespace {

using namespace quellora_server;
using Clock = std::chrono::steady_clock;

// Makes one set of events and times how quickly each path stores it. makeBatches builds the rows;
// throughService runs a real service on its own thread and posts JSON to it, while rawSqlite and
// rawPostgres insert the same kind of rows directly. The two benchmark functions add up the rates
// over their iterations and report service over raw. Event ids must not repeat within one
// database, because the inserts skip an id that is already there.
constexpr int kBatch = 100;
constexpr int kBatches = 100;
constexpr int kClients = 4;

// The run number goes into every id, so two runs never share one: run 2, batch 3, event 4 is
// "ev-2-3-4". Times rise by 1 ms per event across the whole run, so batch 2, event 5 gets
// 1700000000205. Batches 0 and 37 share device-0, while each batch has its own session.
std::vector<std::vector<Event>> makeBatches(int run) {
    std::vector<std::vector<Event>> batches(kBatches);
    for (int b = 0; b < kBatches; ++b)
        for (int i = 0; i < kBatch; ++i) {
            const std::string n = std::to_string(run) + "-" + std::to_string(b) + "-" + std::to_string(i);
            batches[b].push_back(
                {"ev-" + n, "device-" + std::to_string(b % 37), "session-" + std::to_string(b), "funnel_stage_end",
                 1700000000000 + b * kBatch + i, "183107930c363858", "control",
                 R"({"stage":3,"mode":"normal","result":"win","score":96,"stars":2,"temperature":38.25})"});
        }
    return batches;
}

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Events per second through the service, `clients` posting batch after batch at once
// (as many players do; the database still takes one batch's commit at a time).
double throughService(Database& db, const std::vector<std::vector<Event>>& batches, int clients) {
    // Returns 0 when the service can't bind. Otherwise it waits for the service to answer, times
    // only the posting, and stops the service before returning, since the service's thread uses
    // this function's locals.
    GeoLookup geo("", "");
    ServiceOptions options;
    // Port 0 lets the system pick a free port, which is why the clients ask service.port() after
    // Bind.
    options.port = 0;
    Service service(db, geo, options);
    std::string error;
    if (!service.Bind(error)) return 0;
    std::thread thread([&] { service.Run(); });
    // The JSON is built before the clock starts, so the cost of writing it is not counted against
    // the service.
    std::vector<std::string> bodies;
    for (const auto& b : batches) bodies.push_back(BatchJson(b));
    {
        httplib::Client probe("127.0.0.1", service.port());
        // Run starts on another thread, so the first requests may find nobody answering. Up to 200
        // tries with 5 ms between them give it about a second, and keep its start out of the
        // timing.
        for (int i = 0; i < 200 && !probe.Get("/health"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::atomic<long long> stored{0};
    std::atomic<size_t> next{0};
    const auto start = Clock::now();
    std::vector<std::thread> posting;
    for (int c = 0; c < clients; ++c)
        posting.emplace_back([&] {
            httplib::Client client("127.0.0.1", service.port());
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);  // as the game's client does
            // The shared counter hands each batch to exactly one client: next++ returns the old
            // value, so with 100 bodies the indexes 0 to 99 are each posted once and a client that
            // draws 100 or more stops.
            for (size_t i; (i = next++) < bodies.size();) {
                const auto r = client.Post("/events", bodies[i], "application/json");
                // A batch counts as 100 events on status 200 and as nothing otherwise, so failed
                // posts lower the rate.
                if (r && r->status == 200) stored += kBatch;
            }
        });
    for (auto& t : posting) t.join();
    const double s = seconds(start);
    // Stop has to come before the join, because the thread ends only when Run returns.
    service.Stop();
    thread.join();
    return stored / s;
}

double rawSqlite(const std::string& folder, const std::vector<std::vector<Event>>& batches) {
    sqlite3* db = nullptr;
    sqlite3_open((folder + "/raw.sqlite").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // With the write-ahead log, FULL syncs the log at every commit, so each batch of 100 pays for
    // one sync.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    for (const auto& sql : SchemaStatements(false)) sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO events (event_id, device_id, session_id, name, time_ms, tables_version, cohort, "
                       "params, received_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (event_id) DO NOTHING",
                       -1, &insert, nullptr);
    const auto start = Clock::now();
    for (const auto& batch : batches) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& e : batch) {
            // SQLite numbers parameters from 1. The four texts take 1 to 4, the time 5, the next
            // three texts 6 to 8, and received_ms 9, which reuses the event's time.
            int k = 1;
            for (const std::string* v : {&e.id, &e.deviceId, &e.sessionId, &e.name})
                sqlite3_bind_text(insert, k++, v->data(), static_cast<int>(v->size()), SQLITE_STATIC);
            sqlite3_bind_int64(insert, k++, e.timeMs);
            for (const std::string* v : {&e.tablesVersion, &e.cohort, &e.params})
                sqlite3_bind_text(insert, k++, v->data(), static_cast<int>(v->size()), SQLITE_STATIC);
            sqlite3_bind_int64(insert, k++, e.timeMs);
            sqlite3_step(insert);
            // A stepped statement must be reset before it can be bound and run again.
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const double s = seconds(start);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return kBatch * kBatches / s;
}

// One multi-row statement per batch: the quickest plain way into PostgreSQL.
double rawPostgres(const std::string& url, const std::vector<std::vector<Event>>& batches) {
    PGconn* conn = PQconnectdb(url.c_str());
    PQclear(PQexec(conn, "SET client_min_messages TO WARNING"));
    // The server outlives one call, so the table of the previous iteration is dropped to start
    // each one empty.
    PQclear(PQexec(conn, "DROP TABLE IF EXISTS raw_events"));
    PQclear(PQexec(conn,
                   "CREATE TABLE raw_events (event_id TEXT PRIMARY KEY, device_id TEXT NOT NULL, session_id TEXT NOT "
                   "NULL, name TEXT NOT NULL, time_ms BIGINT NOT NULL, tables_version TEXT NOT NULL, cohort TEXT NOT "
                   "NULL, params TEXT NOT NULL, received_ms BIGINT NOT NULL)"));
    PQclear(PQexec(conn, "CREATE INDEX raw_by_device ON raw_events (device_id, time_ms)"));
    PQclear(PQexec(conn, "CREATE INDEX raw_by_name ON raw_events (name)"));
    std::string sql = "INSERT INTO raw_events VALUES ";
    // Placeholders run on across rows: the first row takes $1 to $9, the second $10 to $18, and
    // the last ends at $900. The statement therefore fits only batches of exactly kBatch events.
    for (int i = 0, p = 1; i < kBatch; ++i) {
        sql += i ? ",(" : "(";
        for (int c = 0; c < 9; ++c) sql += (c ? ",$" : "$") + std::to_string(p++);
        sql += ")";
    }
    sql += " ON CONFLICT (event_id) DO NOTHING";
    PQclear(PQprepare(conn, "insert", sql.c_str(), kBatch * 9, nullptr));
    const auto start = Clock::now();
    long long stored = 0;
    for (const auto& batch : batches) {
        std::vector<std::string> values;
        for (const auto& e : batch)
            for (const std::string& v : {e.id, e.deviceId, e.sessionId, e.name, std::to_string(e.timeMs),
                                         e.tablesVersion, e.cohort, e.params, std::to_string(e.timeMs)})
                values.push_back(v);
        // Pointers are taken only once `values` is full, since growing it would move the strings
        // and leave earlier pointers dangling.
        std::vector<const char*> params;
        for (const auto& v : values) params.push_back(v.c_str());
        PGresult* r =
            PQexecPrepared(conn, "insert", static_cast<int>(params.size()), params.data(), nullptr, nullptr, 0);
        // PQcmdTuples reports the rows really inserted, so an id skipped as a conflict is not
        // counted.
        if (PQresultStatus(r) == PGRES_COMMAND_OK) stored += std::stoll(PQcmdTuples(r));
        PQclear(r);
    }
    const double s = seconds(start);
    PQfinish(conn);
    return stored / s;
}

void BM_IngestSqlite(benchmark::State& state) {
    double service = 0, oneClient = 0, raw = 0;
    int run = 0;
    for (auto _ : state) {
        // Each path gets its own empty folder, so all three can store the same batches without id
        // conflicts.
        testing_support::TempFolder rawFolder, serviceFolder, oneClientFolder;
        const auto batches = makeBatches(run++);
        raw += rawSqlite(rawFolder.path(), batches);
        service += throughService(*Database::Open(serviceFolder.path(), ""), batches, kClients);
        oneClient += throughService(*Database::Open(oneClientFolder.path(), ""), batches, 1);
    }
    // Both sums cover the same number of runs, so their quotient equals the ratio of the average
    // rates.
    state.counters["ingest_vs_raw_sqlite"] = service / raw;
    state.counters["ingest_events_per_s"] = service / run;
    state.counters["raw_sqlite_events_per_s"] = raw / run;
    // One client alone waits out every commit and every parse in turn: the worst case.
    state.counters["ingest_vs_raw_sqlite_one_client"] = oneClient / raw;
}
BENCHMARK(BM_IngestSqlite)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_IngestPostgres(benchmark::State& state) {
    testing_support::TempPostgres pg;
    std::string error;
    if (!pg.Start(error, true)) {
        state.SkipWithError(error.c_str());
        for (auto _ : state) {
        }
        return;
    }
    double service = 0, oneClient = 0, raw = 0;
    int run = 0;
    // One database serves every iteration and both client counts, so it keeps growing; the offsets
    // 1000 and 2000 below keep the ids of the two service measurements apart.
    auto db = Database::Open("", pg.url());
    for (auto _ : state) {
        raw += rawPostgres(pg.url(), makeBatches(run));
        service += throughService(*db, makeBatches(run + 1000), kClients);
        oneClient += throughService(*db, makeBatches(run + 2000), 1);
        ++run;
    }
    state.counters["ingest_vs_raw_postgres"] = service / raw;
    state.counters["ingest_vs_raw_postgres_one_client"] = oneClient / raw;
    state.counters["ingest_events_per_s_postgres"] = service / run;
    state.counters["raw_postgres_events_per_s"] = raw / run;
}
BENCHMARK(BM_IngestPostgres)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
