#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

TEST(Transform, ChildrenKeepTheirWorldPlacementWhenReparented) {
    engine::Engine eng;
    auto* parent = engine::GameObject::Create("parent");
    parent->transform().setPosition({1, 1, 0});
    parent->transform().setLocalScale({2, 2, 1});
    auto* child = engine::GameObject::Create("child");
    child->transform().setPosition({3, 5, 0});
    child->transform().SetParent(&parent->transform());
    EXPECT_EQ(child->transform().position(), engine::Vector3(3, 5, 0));
    EXPECT_EQ(child->transform().localPosition(), engine::Vector3(1, 2, 0));
    EXPECT_EQ(parent->transform().GetChild(0), &child->transform());
    EXPECT_EQ(parent->transform().Find("child"), &child->transform());
    EXPECT_EQ(parent->transform().Find("nobody"), nullptr);
}

TEST(Transform, GetChildOutOfRangeIsNoneWithALogLine) {
    engine::Engine eng;
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    auto* go = engine::GameObject::Create("parent");
    EXPECT_EQ(go->transform().GetChild(0), nullptr);
    EXPECT_EQ(go->transform().GetChild(-1), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Transform.GetChild: 'parent' has no child 0"), 1);
    engine::Log::SetEchoToStderr(true);
}

}  // namespace
