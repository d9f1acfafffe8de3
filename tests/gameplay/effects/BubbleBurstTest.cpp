#include "gameplay/effects/BubbleBurst.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/GameplayWorld.h"
#include "content/Templates.h"
#include "engine/core/Template.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteFlock.h"
#include "gameplay/effects/BloodBubble.h"

using namespace Quellora;
using testing_support::GameplayWorld;

namespace {

// A body with the bubble template's settings, given the same push in the same step.
struct Twin : engine::Component {
    engine::Ref<BloodBubble> of;
    void Start() override {
        auto* rb = GetComponent<engine::Rigidbody2D>();
        rb->AddForce(of->Push());
    }
};

engine::GameObject* BodyTwin(BloodBubble* bubble, engine::Transform* parent) {
    auto* go = engine::GameObject::Create("twin", parent);
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    rb->setMass(content::kBubbleMass);
    rb->setGravityScale(content::kBubbleGravityScale);
    rb->setLinearDamping(content::kBubbleDamping);
    rb->setFreezeRotation(true);
    go->AddComponent<Twin>()->of = bubble;
    return go;
}

}  // namespace

// A bubble flies without a solver body, yet lands where that body would have,
// step for step: the same push, gravity, damping and speed cap.
TEST(BubbleBurst, FliesExactlyAsItsBodyWouldWithoutOne) {
    GameplayWorld w;
    auto* pivot = engine::GameObject::Create("pivot");
    pivot->transform().setPosition({0.3f, -1.7f, 2});
    const int bodiesBefore = w.eng().module<engine::PhysicsWorld>().bodyCount();
    struct Case {
        engine::Vector2 direction;
        float gravityY;  // a strong pull makes the speed cap bite
    };
    for (const Case c : {Case{{1, 0.5f}, -9.81f}, Case{{-0.7f, -1}, -9.81f}, Case{{0.2f, 1}, -4000}}) {
        SCOPED_TRACE(c.gravityY);
        w.eng().module<engine::PhysicsWorld>().setGravity({0, c.gravityY});
        engine::GameObject* go = engine::Instantiate(content::BloodBubbleTemplate(), &pivot->transform());
        go->transform().setPosition({0.5f, 0.25f, 1});
        auto* bubble = go->GetComponent<BloodBubble>();
        bubble->SetUp(1, c.direction);
        engine::GameObject* twin = BodyTwin(bubble, &pivot->transform());
        twin->transform().setPosition({0.5f, 0.25f, 1});
        auto* burst = go->GetComponent<Quellora::BubbleBurst>();
        auto* rb = twin->GetComponent<engine::Rigidbody2D>();
        EXPECT_EQ(w.eng().module<engine::PhysicsWorld>().bodyCount(), bodiesBefore + 1) << "only the twin's";
        for (int frame = 1; frame <= 50; ++frame) {
            w.Step();
            ASSERT_TRUE(burst->fliesItself());
            const engine::Vector3 p = burst->position(), q = twin->transform().position();
            ASSERT_EQ(p.x, q.x) << frame;
            ASSERT_EQ(p.y, q.y) << frame;
            ASSERT_EQ(burst->velocity().x, rb->velocity().x) << frame;
            ASSERT_EQ(burst->velocity().y, rb->velocity().y) << frame;
            if (frame == 20) {
                // Game code puts both objects somewhere else: they carry on from there alike.
                go->transform().setPosition({-1, 2, 1});
                twin->transform().setPosition({-1, 2, 1});
            }
        }
        EXPECT_GT(engine::Vector2::Distance(burst->position().xy(), {-1, 2}), 0.01f) << "it moved";
        engine::Destroy(go);
        engine::Destroy(twin);
        w.Step();
    }
}

// A whole burst steps four bubbles at a time: each still lands where its own body
// would, including the odd ones left over and one whose speed cap bites.
TEST(BubbleBurst, ABurstFliesBubbleForBubbleAsTheirBodiesWould) {
    GameplayWorld w;
    auto* pivot = engine::GameObject::Create("pivot");
    pivot->transform().setPosition({0.3f, -1.7f, 2});
    // A strong pull makes the speed cap bite on every step after a while.
    for (const float gravityY : {-9.81f, -4000.0f}) {
        SCOPED_TRACE(gravityY);
        w.eng().module<engine::PhysicsWorld>().setGravity({0, gravityY});
        std::vector<engine::GameObject*> bubbles, twins;
        for (int i = 0; i < 11; ++i) {
            engine::GameObject* go = engine::Instantiate(content::BloodBubbleTemplate(), &pivot->transform());
            const engine::Vector3 at{0.1f * static_cast<float>(i), -0.05f * static_cast<float>(i), 1};
            go->transform().setPosition(at);
            auto* bubble = go->GetComponent<BloodBubble>();
            const float s = i % 2 == 0 ? 1.0f : -1.0f;
            bubble->SetUp(1, {s * 0.7f, s * 0.4f + 0.1f * static_cast<float>(i % 3)});
            engine::GameObject* twin = BodyTwin(bubble, &pivot->transform());
            twin->transform().setPosition(at);
            bubbles.push_back(go);
            twins.push_back(twin);
        }
        for (int frame = 1; frame <= 40; ++frame) {
            w.Step();
            for (size_t i = 0; i < bubbles.size(); ++i) {
                const engine::Vector3 p = bubbles[i]->GetComponent<BubbleBurst>()->position();
                const engine::Vector3 q = twins[i]->transform().position();
                ASSERT_EQ(p.x, q.x) << "bubble " << i << " in frame " << frame;
                ASSERT_EQ(p.y, q.y) << "bubble " << i << " in frame " << frame;
                const auto* rb = twins[i]->GetComponent<engine::Rigidbody2D>();
                const engine::Vector2 v = bubbles[i]->GetComponent<Quellora::BubbleBurst>()->velocity();
                ASSERT_EQ(v.x, rb->velocity().x) << "bubble " << i << " in frame " << frame;
                ASSERT_EQ(v.y, rb->velocity().y) << "bubble " << i << " in frame " << frame;
            }
        }
        for (size_t i = 0; i < bubbles.size(); ++i) {
            engine::Destroy(bubbles[i]);
            engine::Destroy(twins[i]);
        }
        w.Step();
    }
}

// A flying bubble's object is left where it started, drawn frames or not: a drawn frame
// hands the place and size the passes reached to the painter (its sprite's flock), and
// the object gets them when it stops flying.
TEST(BubbleBurst, ItsObjectIsWrittenOnlyWhenItStopsFlying) {
    struct Drawn : engine::RenderBackend {
        void DrawFrame(const engine::RendererModule&, const engine::Camera*, const engine::ui::UiDrawList&) override {}
    };
    GameplayWorld w;
    engine::GameObject* go = engine::Instantiate(content::BloodBubbleTemplate());
    go->transform().setPosition({0.5f, 0.25f, 1});
    go->GetComponent<BloodBubble>()->SetUp(0, {1, 1});
    auto* burst = go->GetComponent<Quellora::BubbleBurst>();
    burst->swell = 0.6f;  // the template's bubbles keep their size; this one swells
    w.Step(5);
    EXPECT_EQ(go->transform().position(), engine::Vector3(0.5f, 0.25f, 1));
    EXPECT_EQ(go->transform().localScale().x, 1);
    EXPECT_GT(engine::Vector2::Distance(burst->position().xy(), {0.5f, 0.25f}), 0.01f) << "it flies";
    EXPECT_GT(burst->scale(), 1) << "and swells";
    w.eng().module<engine::RenderOutput>().SetBackend(std::make_unique<Drawn>());
    w.Step();
    EXPECT_EQ(go->transform().position(), engine::Vector3(0.5f, 0.25f, 1));
    const engine::SpriteFlock* flock = go->GetComponent<engine::SpriteRenderer>()->flock();
    ASSERT_TRUE(flock);
    ASSERT_EQ(flock->size(), 1u);
    const engine::SpriteFlock::Placement& painted = flock->places()[0];
    EXPECT_TRUE(painted.given);
    EXPECT_EQ(painted.center, burst->position().xy());
    EXPECT_EQ(painted.axisX, engine::Vector2(burst->scale(), 0));
    EXPECT_EQ(painted.axisY, engine::Vector2(0, burst->scale()));
    const engine::Vector3 last = burst->position();
    const float size = burst->scale();
    burst->setEnabled(false);
    EXPECT_EQ(go->transform().position(), last);
    EXPECT_EQ(go->transform().localScale().x, size);
    EXPECT_EQ(go->GetComponent<engine::SpriteRenderer>()->flock(), nullptr) << "painted by its object again";
}

// A burst that dims and swells (the template's leave both to the stage's fade) ends its
// life in view: it swells, fades, and is switched off with its sprite.
TEST(BubbleBurst, SwellsFadesAndStopsAtTheEndOfItsLife) {
    GameplayWorld w;
    engine::GameObject* go = engine::Instantiate(content::BloodBubbleTemplate());
    go->GetComponent<BloodBubble>()->SetUp(0, {0, 1});
    auto* burst = go->GetComponent<Quellora::BubbleBurst>();
    burst->life = 0.9f;
    burst->swell = 0.6f;
    burst->dims = true;
    auto* sr = go->GetComponent<engine::SpriteRenderer>();
    float lastScale = 0;
    int frames = 0;
    while (burst->enabled() && frames < 200) {
        w.Step();
        ++frames;
        const float s = burst->scale();
        EXPECT_GE(s, lastScale) << frames;
        lastScale = s;
        EXPECT_LE(sr->color().a, Quellora::BubbleBurst::AlphaAt(burst->age() / burst->life) + 1e-6f) << frames;
    }
    EXPECT_NEAR(static_cast<float>(frames) / 60, burst->life, 1.5f / 60);
    EXPECT_FLOAT_EQ(lastScale, 1 + burst->swell);
    EXPECT_FALSE(sr->enabled());
    const engine::Vector3 parked = go->transform().position();
    w.Step(30);
    EXPECT_EQ(go->transform().position(), parked) << "not moved once gone";
    EXPECT_TRUE(go->activeSelf()) << "the object stays for the stage to clear";
}

// Bursts that start together age together, yet each keeps its own life, and one
// switched off for a while carries on from the age it had.
TEST(BubbleBurst, EachBurstKeepsItsOwnAgeAndLife) {
    GameplayWorld w;
    std::vector<Quellora::BubbleBurst*> bursts;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* go = engine::Instantiate(content::BloodBubbleTemplate());
        go->GetComponent<BloodBubble>()->SetUp(0, {0, 1});
        auto* b = go->GetComponent<Quellora::BubbleBurst>();
        b->life = i == 1 ? 0.5f : 0.9f;
        bursts.push_back(b);
    }
    w.Step(10);
    const float at10 = bursts[0]->age();
    EXPECT_GT(at10, 0.0f);
    EXPECT_EQ(bursts[1]->age(), at10);
    bursts[2]->setEnabled(false);
    w.Step(6);
    EXPECT_EQ(bursts[2]->age(), at10) << "switched off, it does not age";
    bursts[2]->setEnabled(true);
    EXPECT_EQ(bursts[2]->age(), at10);
    int frames = 16;
    while (bursts[0]->enabled() && frames < 200) {
        w.Step();
        ++frames;
        if (bursts[1]->enabled()) {
            EXPECT_EQ(bursts[1]->age(), bursts[0]->age());
        }
    }
    EXPECT_FALSE(bursts[1]->enabled()) << "the shorter life ended first";
    EXPECT_NEAR(bursts[0]->age(), bursts[0]->life, 1.5f / 60);
    EXPECT_TRUE(bursts[2]->enabled()) << "six frames behind";
    EXPECT_LT(bursts[2]->age(), bursts[2]->life);
    w.Step(6);
    EXPECT_FALSE(bursts[2]->enabled());
}

// Whichever starts first, the burst (joining its flock) or the bubble (choosing its picture),
// the flock paints the bubble's picture.
TEST(BubbleBurst, ItsFlockPaintsThePictureItsBubbleChose) {
    GameplayWorld w;
    engine::GameObject* go = engine::GameObject::Create("bubble");
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    body->setEnabled(false);  // flown by its burst
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sortingOrder = 16;
    auto picture = std::make_shared<engine::Sprite>();
    go->AddComponent<Quellora::BubbleBurst>();
    auto* bubble = go->AddComponent<BloodBubble>();  // starts after the burst
    bubble->listBubbleSprite = {picture};
    bubble->SetUp(0, {1, 0});
    w.Step();
    const engine::SpriteFlock* flock = sr->flock();
    ASSERT_TRUE(flock);
    ASSERT_EQ(flock->size(), 1u);
    EXPECT_EQ(flock->looks()[0].picture, picture.get());
}
