#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"

namespace {
struct Shape : engine::Component {};
struct Round : Shape {};
struct Ball final : Round {};
struct Box final : Shape {};
struct Other final : engine::Component {};
}  // namespace

// Lookups answer as dynamic_cast would however often the same kinds were asked
// for and turned down before, for base classes and final ones alike.
TEST(ComponentLookup, AnswersAsDynamicCastThroughRepeatedMisses) {
    engine::Engine eng;
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < 6; ++i) {
        auto* go = engine::GameObject::Create("o");
        switch (i % 3) {
            case 0:
                go->AddComponent<Other>();
                break;
            case 1:
                go->AddComponent<Box>();
                break;
            default:
                go->AddComponent<Ball>();
                break;
        }
        objects.push_back(go);
    }
    for (int pass = 0; pass < 3; ++pass)
        for (engine::GameObject* go : objects) {
            engine::Component* c = go->components().front().get();
            EXPECT_EQ(go->GetComponent<Shape>(), dynamic_cast<Shape*>(c));
            EXPECT_EQ(go->GetComponent<Round>(), dynamic_cast<Round*>(c));
            EXPECT_EQ(go->GetComponent<Ball>(), dynamic_cast<Ball*>(c));
            EXPECT_EQ(go->GetComponent<Box>(), dynamic_cast<Box*>(c));
            EXPECT_EQ(go->GetComponent<Other>(), dynamic_cast<Other*>(c));
            EXPECT_EQ(go->GetComponents<Shape>().size(), dynamic_cast<Shape*>(c) ? 1u : 0u);
        }
    // A kind turned down on every object so far is still found once added.
    objects[0]->AddComponent<Ball>();
    EXPECT_NE(objects[0]->GetComponent<Round>(), nullptr);
    EXPECT_NE(objects[0]->GetComponent<Ball>(), nullptr);
}
