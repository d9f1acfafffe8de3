#pragma once
// An engine over a fresh data folder, for tests of the tables and the profile.
#include <memory>

#include "common/TempFolder.h"
#include "engine/Engine.h"

namespace testing_support {

struct EngineInTempFolder {
    TempFolder dir;
    std::unique_ptr<engine::Engine> eng;
    explicit EngineInTempFolder(uint32_t seed = 12345) { start(seed); }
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
        eng = std::make_unique<engine::Engine>(o);
    }
};

}  // namespace testing_support
