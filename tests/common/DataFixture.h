#pragma once
// An engine over a fresh data folder, for tests of the tables and the profile.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "engine/core/Engine.h"

namespace testing_support {

struct EngineInTempFolder {
    TempFolder dir;
    std::unique_ptr<engine::Engine> eng;
    engine::DataStorage storage = engine::DataStorage::Durable;
    explicit EngineInTempFolder(uint32_t seed = 12345, engine::DataStorage kept = engine::DataStorage::Durable)
        : storage(kept) {
        start(seed);
    }
    // Ends the current engine (as quitting the app would) and starts another on the same folder.
    void restart(uint32_t seed = 12345) {
        eng.reset();
        start(seed);
    }

private:
    void start(uint32_t seed) {
        engine::EngineOptions o;
        o.persistentDataPath = dir.path();
        o.temporaryCachePath = dir.file("cache");
        o.seed = seed;
        o.dataStorage = storage;
        eng = std::make_unique<engine::Engine>(o);
    }
};

// The one row a loader reads from `lines` (the test fails on another count; a
// blank row stands in so the caller can go on).
template <class Loader>
auto OnlyRow(const std::vector<std::string>& lines) {
    auto rows = Loader::ParseLines(lines);
    EXPECT_EQ(rows.size(), 1u);
    using Row = typename decltype(rows)::value_type::element_type;
    return rows.empty() ? std::make_shared<Row>() : rows.front();
}

}  // namespace testing_support
