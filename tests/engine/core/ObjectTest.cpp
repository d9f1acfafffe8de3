/*
 * Checks when a Ref stops answering: it reads as set until the end of the frame that destroys its
 * target, and as none when empty, made from null or reset.
 */
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

struct Marker : engine::Component {};

TEST(Ref, ReadsNoneOnceItsTargetIsDestroyed) {
    engine::Engine eng;
    auto* go = engine::GameObject::Create("target");
    auto* m = go->AddComponent<Marker>();
    engine::Ref<engine::GameObject> goRef(go);
    engine::Ref<Marker> mRef(m);
    // A Ref to a derived type converts to one of its base type; the new Ref follows the same
    // target and goes empty with it.
    engine::Ref<engine::Component> baseRef = mRef;
    // The Transform goes with its GameObject, so this Ref empties too.
    engine::Ref<engine::Transform> tRef(&go->transform());
    EXPECT_TRUE(goRef && mRef && baseRef && tRef);
    EXPECT_EQ(mRef.get(), m);
    EXPECT_TRUE(mRef == m);

    engine::Destroy(go);
    EXPECT_TRUE(goRef) << "still there until the end of the frame";
    eng.Step(1.0f / 60);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(mRef);
    EXPECT_FALSE(baseRef);
    EXPECT_FALSE(tRef);
    EXPECT_EQ(mRef.get(), nullptr);
    EXPECT_TRUE(mRef == nullptr);
}

TEST(Ref, EmptyAndResetRefsReadNone) {
    engine::Engine eng;
    engine::Ref<Marker> empty;
    engine::Ref<Marker> fromNull(nullptr);
    EXPECT_FALSE(empty);
    EXPECT_FALSE(fromNull);
    engine::Ref<Marker> r(engine::GameObject::Create("x")->AddComponent<Marker>());
    EXPECT_TRUE(r);
    r.reset();
    EXPECT_FALSE(r);
    engine::Destroy(r);  // destroying none is harmless
}

}  // namespace
