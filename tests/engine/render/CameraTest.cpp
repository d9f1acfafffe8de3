/*
 * Checks how a camera turns screen pixels into world points and back, and which camera is picked
 * as the main one. Each test makes its Engine before any object, since the static calls that make
 * and find cameras are given none.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

Camera* MakeCamera(const std::string& tag, Vector3 at = {0, 0, -10}) {
    auto* go = GameObject::Create("cam");
    go->setTag(tag);
    go->transform().setPosition(at);
    return go->AddComponent<Camera>();
}

}  // namespace

TEST(Camera, MapsScreenCornersToTheVisibleWorld) {
    Engine eng;
    Camera* cam = MakeCamera("MainCamera");
    // Half the view's height is 5 units, and the width follows from the 540 x 960 screen.
    const float halfW = 5.0f * 540 / 960;  // 2.8125
    struct Case {
        Vector2 screen, world;
    };
    const Case cases[] = {
        {{0, 0}, {-halfW, -5}}, {{540, 960}, {halfW, 5}}, {{270, 480}, {0, 0}}, {{540, 0}, {halfW, -5}}};
    for (const auto& c : cases) {
        const Vector3 w = cam->ScreenToWorldPoint(Vector3(c.screen));
        EXPECT_NEAR(w.x, c.world.x, 1e-4f);
        EXPECT_NEAR(w.y, c.world.y, 1e-4f);
        // One unit spans 96 pixels, so the world tolerance of 1e-4 is about 0.01 pixel here.
        const Vector3 back = cam->WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    }
    EXPECT_NEAR(cam->aspect(), 540.0f / 960, 1e-6f);

    // The camera's position shifts the view.
    cam->transform().setPosition({1, 2, -10});
    const Vector3 centre = cam->ScreenToWorldPoint({270, 480, 0});
    EXPECT_NEAR(centre.x, 1, 1e-4f);
    EXPECT_NEAR(centre.y, 2, 1e-4f);
    cam->orthographicSize = 10;
    // The top edge is the camera's y plus the new half-height: 2 + 10.
    EXPECT_NEAR(cam->ScreenToWorldPoint({270, 960, 0}).y, 12, 1e-4f);
}

TEST(Camera, MainIsTheFirstEnabledTaggedCamera) {
    Engine eng;
    EXPECT_EQ(Camera::main(), nullptr);
    MakeCamera("Untagged");
    Camera* a = MakeCamera("MainCamera");
    Camera* b = MakeCamera("MainCamera");
    EXPECT_EQ(Camera::main(), a);
    a->setEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    a->setEnabled(true);
    b->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    Destroy(&a->gameObject());
    // After this step no candidate is left: a is destroyed, b's object is inactive and the first
    // camera has another tag.
    eng.Step(1.0f / 60);
    EXPECT_EQ(Camera::main(), nullptr);
}
