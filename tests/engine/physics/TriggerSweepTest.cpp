#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsScene.h"

using namespace physics_test;

namespace {

// Moves its body from Update, as the blade does with the finger.
struct Driver : Component {
    Rigidbody2D* rb = nullptr;
    Collider2D* cutter = nullptr;
    std::vector<Vector2> moves;
    int switchTo = -1;  // 0 or 1: switch the cutter after moving, as a too slow or fast finger does
    void Update() override {
        for (auto m : moves) rb->MovePosition(m);
        moves.clear();
        if (switchTo >= 0) cutter->setEnabled(switchTo == 1);
        switchTo = -1;
    }
};

}  // namespace

TEST(PhysicsWorld, FastContinuousTriggerReportsWhatItSweptOver) {
    PhysicsScene w;
    auto* blade = w.Make("blade", {-3, 0});
    auto* bladeRb = w.Body(blade, RigidbodyType2D::Kinematic);
    bladeRb->setCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    auto* cutter = w.Circle(blade, 0.1f, true);
    auto* bladeRec = blade->AddComponent<Recorder>();
    auto* driver = blade->AddComponent<Driver>();
    driver->rb = bladeRb;
    driver->cutter = cutter;
    auto* virus = w.Make("virus", {0, 0.15f});
    w.Circle(virus, 0.1f);
    w.Body(virus, RigidbodyType2D::Dynamic, 0);
    auto* virusRec = virus->AddComponent<Recorder>();
    auto* wall = w.Make("wall", {1.5f, -0.15f});  // static, no body of its own
    w.Box(wall, {0.2f, 0.2f});
    auto* wallRec = wall->AddComponent<Recorder>();
    auto* far = w.Make("far", {0, 2});
    auto* farCircle = w.Circle(far, 0.1f);
    auto* farRec = far->AddComponent<Recorder>();
    w.eng.Step(kStep);
    // The frame's moves are swept at its end and reported in the next fixed step.
    auto swing = [&](std::vector<Vector2> moves, int frames = 2) {
        driver->moves = std::move(moves);
        w.Steps(frames);
    };

    // One frame: from x = -3 to x = 3, far more than the circles' sizes.
    swing({{3, 0}});
    EXPECT_EQ(virusRec->triggers, std::vector<std::string>{"blade"});
    EXPECT_EQ(wallRec->triggers, std::vector<std::string>{"blade"});
    EXPECT_TRUE(farRec->triggers.empty());
    EXPECT_EQ(bladeRec->triggers.size(), 2u);

    // Resting on a collider reports it once per overlap.
    swing({{0, 2}}, 4);
    EXPECT_EQ(farRec->triggers.size(), 1u);
    swing({{0, 4}});
    swing({{0, 2}});
    EXPECT_EQ(farRec->triggers.size(), 2u);

    // Several moves in one frame: the whole path counts, not just where it ends.
    swing({{-3, -1}});
    virusRec->triggers.clear();
    swing({{0, -1}, {0, 0.15f}, {0, -1}});
    EXPECT_EQ(virusRec->triggers, std::vector<std::string>{"blade"});

    // Switched off in the frame of the move (a slow finger), the same swipe cuts nothing.
    virusRec->triggers.clear();
    driver->moves = {{0, 3}};
    driver->switchTo = 0;
    w.Steps(2);
    EXPECT_TRUE(virusRec->triggers.empty());

    // On while it moved, off the next frame (before any fixed step ran): still a hit.
    cutter->setEnabled(true);
    swing({{0, 3.5f}});
    virusRec->triggers.clear();
    driver->moves = {{0, -1}};
    w.eng.Step(0.005f);  // too short for a fixed step
    cutter->setEnabled(false);
    w.Steps(1);
    EXPECT_EQ(virusRec->triggers, std::vector<std::string>{"blade"});

    // Switched on in the frame of a move that no fixed step follows: swept all the same.
    swing({{0, 3.5f}});
    virusRec->triggers.clear();
    driver->moves = {{0, -1}};
    driver->switchTo = 1;
    w.eng.Step(0.005f);
    w.Steps(1);
    EXPECT_EQ(virusRec->triggers, std::vector<std::string>{"blade"});

    // The same swipe without the continuous mode misses.
    cutter->setEnabled(true);
    bladeRb->setCollisionDetectionMode(CollisionDetectionMode2D::Discrete);
    swing({{-3, 0}});
    virusRec->triggers.clear();
    swing({{3, 0}});
    EXPECT_TRUE(virusRec->triggers.empty());

    // Continuous again: the next sweep starts where the blade stands.
    bladeRb->setCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    swing({{-3, 0}});
    EXPECT_EQ(virusRec->triggers, std::vector<std::string>{"blade"});

    // A collider the blade rests on goes and comes back between two sweeps: it is met anew.
    swing({{0, 2}}, 4);
    const size_t before = farRec->triggers.size();
    swing({{0, 2}});
    EXPECT_EQ(farRec->triggers.size(), before);
    farCircle->setEnabled(false);
    farCircle->setEnabled(true);
    w.Steps(2);
    EXPECT_EQ(farRec->triggers.size(), before + 1);
}
