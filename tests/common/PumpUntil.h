#pragma once
// Steps an engine frame by frame, with a short real pause in between (the work
// waited for runs on other threads), until `done()` holds or about five seconds
// have gone by. Returns whether it held.
#include <chrono>
#include <thread>

#include "common/Frame.h"
#include "engine/core/Engine.h"

namespace testing_support {

template <class Done>
bool PumpUntil(engine::Engine& engine, Done done, int maxFrames = 1000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        engine.Step(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace testing_support
