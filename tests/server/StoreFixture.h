#pragma once
// A fresh store for each test, on SQLite in a temporary folder or on a PostgreSQL
// server the test program starts once for all its tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "common/TempFolder.h"
#include "common/TempPostgres.h"
#include "server/Database.h"

namespace server_tests {

enum class Backend { Sqlite, Postgres };

inline std::string BackendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// Started on first use, stopped when the test program ends.
inline testing_support::TempPostgres* SharedPostgres(std::string& error) {
    static std::string startError;
    static std::unique_ptr<testing_support::TempPostgres> pg = [] {
        auto p = std::make_unique<testing_support::TempPostgres>();
        if (!p->Start(startError)) p.reset();
        return p;
    }();
    error = startError;
    return pg.get();
}

class StoreTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Sqlite) {
            db = quellora_server::Database::Open(folder.path(), "");
            return;
        }
        std::string error;
        auto* pg = SharedPostgres(error);
        if (!pg) {
            if (testing_support::TempPostgres::BinDir().empty() && !std::getenv("QUELLORA_REQUIRE_SERVER"))
                GTEST_SKIP() << error;
            FAIL() << error;
        }
        url = pg->url();
        db = quellora_server::Database::Open("", url);
        db->With([](quellora_server::Connection& c) {
            for (const char* t : {"events", "table_files", "table_versions", "releases", "settings"})
                c.Execute(std::string("DROP TABLE IF EXISTS ") + t);
        });
        db->Migrate();
    }

    long long count(const std::string& sql) {
        return db->With([&](quellora_server::Connection& c) { return std::stoll(c.Query(sql)[0][0]); });
    }

    // What a quellora-server process is given to open the same store.
    std::vector<std::string> storeArgs() const {
        return url.empty() ? std::vector<std::string>{"--data", folder.path()} : std::vector<std::string>{"--db", url};
    }

    testing_support::TempFolder folder;
    std::string url;  // PostgreSQL's; empty for SQLite in `folder`
    std::unique_ptr<quellora_server::Database> db;
};

}  // namespace server_tests
