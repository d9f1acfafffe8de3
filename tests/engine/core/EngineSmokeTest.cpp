/*
 * Runs two frames of 1/60 s on a bare engine and checks that Start comes in the first alone, while
 * Update comes in both.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {
struct Counter : engine::Component {
    int starts = 0, updates = 0;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};
}  // namespace

TEST(EngineSmoke, StartRunsOnceBeforeFirstUpdate) {
    engine::Engine eng;
    auto* c = engine::GameObject::Create("a")->AddComponent<Counter>();
    eng.Step(1.0f / 60);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 1);
    eng.Step(1.0f / 60);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 2);
}
