/*
 * Checks the two things a bubble does with the arguments of SetUp: it pushes its body once along
 * the given direction, and it picks a picture by virus id. Bubbles are built by hand here, without
 * a virus or a started stage, and SetUp is called before the first step.
 */
#include "gameplay/effects/BloodBubble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "common/PlayFixture.h"

using namespace Quellora;
using testing_support::PlayFixture;

TEST(BloodBubble, GetsOnePushOfTwentyToTwentyNineTimesItsDirection) {
    PlayFixture f;
    std::vector<BloodBubble*> bubbles;
    for (int i = 0; i < 200; ++i) {
        auto* go = engine::GameObject::Create("bubble");
        auto* rb = go->AddComponent<engine::Rigidbody2D>();
        // Without gravity the push is the only force, and the direction (1, 0) puts all of it in
        // x.
        rb->setGravityScale(0);
        auto* b = go->AddComponent<BloodBubble>();
        b->SetUp(0, {1, 0});
        bubbles.push_back(b);
    }
    f.Step(2);
    std::set<int> ks;
    for (BloodBubble* b : bubbles) {
        // One fixed step of force: v = F dt / m.
        const float v = b->rb->velocity().x;
        // Turns the speed back into the multiplier. With mass 1 and a step of 0.02 s, a push of 20
        // gives 0.4, and 0.4 * 1 / 0.02 is 20 again.
        const float k = v * b->rb->mass() / engine::Time::fixedDeltaTime();
        ASSERT_NEAR(k, std::round(k), 1e-2f) << v;
        ks.insert(static_cast<int>(std::lround(k)));
    }
    // The set is sorted, so its ends are the smallest and largest multiplier seen. With ten evenly
    // drawn values, 200 bubbles practically ensure that both appear.
    EXPECT_EQ(*ks.begin(), 20);
    EXPECT_EQ(*ks.rbegin(), 29);
    const float before = bubbles[0]->rb->velocity().x;
    f.Step(5);
    EXPECT_FLOAT_EQ(bubbles[0]->rb->velocity().x, before) << "exactly one push";
}

TEST(BloodBubble, ShowsThePictureOfItsVirusIdClampedToTheList) {
    PlayFixture f;
    std::vector<engine::SpriteRef> pictures;
    for (int i = 0; i < 5; ++i) {
        pictures.push_back(std::make_shared<engine::Sprite>());
        // Appended, not "p" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
        std::string name = "p";
        name += std::to_string(i);
        pictures.back()->name = name;
    }
    struct Case {
        int id;
        int picture;
    };
    std::vector<std::pair<BloodBubble*, int>> made;
    // Five pictures give indices 0 to 4, so 9 becomes 4 and -2 becomes 0. These bubbles have no
    // body, so the picture must not depend on one.
    for (const Case c : {Case{3, 3}, Case{9, 4}, Case{-2, 0}, Case{0, 0}}) {
        auto* go = engine::GameObject::Create("bubble");
        go->AddComponent<engine::SpriteRenderer>();
        auto* b = go->AddComponent<BloodBubble>();
        b->listBubbleSprite = pictures;
        b->SetUp(c.id, {0, 1});
        made.emplace_back(b, c.picture);
    }
    auto* bare = engine::GameObject::Create("bare")->AddComponent<BloodBubble>();
    bare->SetUp(2, {0, 1});  // neither body nor pictures: nothing to do, nothing breaks
    f.Step();
    for (auto& [b, picture] : made)
        EXPECT_EQ(b->renderer->sprite, pictures[static_cast<size_t>(picture)]) << b->VirusId();
}
