#include "gameplay/OffscreenSettler.h"

#include <gtest/gtest.h>

#include "autoplay/Autoplay.h"
#include "common/GameplayWorld.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "gameplay/Virus.h"

using namespace Quellora;
using testing_support::GameplayWorld;

namespace {
int EnabledBodies(const std::vector<engine::Ref<engine::GameObject>>& list, bool belowOnly, float y) {
    int n = 0;
    for (auto& ref : list) {
        if (!ref) continue;
        for (auto* rb : ref->GetComponentsInChildren<engine::Rigidbody2D>())
            if (rb->enabled() && (!belowOnly || rb->transform().position().y < y)) ++n;
    }
    return n;
}
}  // namespace

// A long play leaves thousands of effects falling for ever; once out of sight
// their bodies leave the solver, while the objects stay for the stage to clear.
TEST(OffscreenSettler, ParksWhatFellOutOfSightAndKeepsTheObjects) {
    GameplayWorld w;
    w.StartEndless();
    engine::GameObject::Create("Bot")->AddComponent<autoplay::AutoplayBot>();
    w.RunSeconds(40);
    Stage& stage = w.stage();
    ASSERT_GT(stage.numberCut, 20);
    const size_t effects = stage.listBloodObjects.size();
    ASSERT_GE(effects, static_cast<size_t>(stage.numberCut) * 11);
    auto* settler = stage.GetComponent<Quellora::OffscreenSettler>();
    ASSERT_NE(settler, nullptr);

    // Nothing far below the floor still has a body in the solver; recent bubbles still fly.
    EXPECT_EQ(EnabledBodies(stage.listBloodObjects, true, settler->belowY - 20), 0);
    EXPECT_EQ(EnabledBodies(stage.listVirusObjects, true, settler->belowY - 20), 0);
    const int bodies = w.eng().module<engine::PhysicsWorld>().bodyCount();
    EXPECT_LT(bodies, static_cast<int>(effects) / 4);
    for (auto& ref : stage.listBloodObjects) EXPECT_TRUE(ref) << "the effects themselves stay";

    // Falling viruses are never parked: every active one still has its body.
    for (auto& ref : stage.listVirusObjects) {
        if (!ref) continue;
        auto* v = ref->GetComponent<Virus>();
        if (v && v->IsActive) {
            EXPECT_TRUE(v->rb && v->rb->enabled()) << ref->name();
        }
    }

    // A new play clears the lists; the settler follows the new ones.
    w.gm().StartGameEndlessMode();
    EXPECT_TRUE(stage.listBloodObjects.empty());
    w.RunSeconds(25);
    ASSERT_GT(stage.numberCut, 5);
    EXPECT_EQ(EnabledBodies(stage.listBloodObjects, true, settler->belowY - 20), 0);
}
