#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;  // one fixed step per frame

// Writes down every contact callback its object receives.
struct Recorder : Component {
    std::vector<std::string> triggers;    // names of the other objects
    std::vector<std::string> collisions;  // "name/tag" of the other objects
    std::vector<Collision2D> hits;
    void OnTriggerEnter2D(Collider2D& other) override { triggers.push_back(other.gameObject().name()); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        collisions.push_back(c.gameObject->name() + "/" + c.gameObject->tag());
        hits.push_back(c);
    }
};

struct Physics : ::testing::Test {
    Engine eng;

    GameObject* Make(const std::string& name, Vector2 at) {
        auto* go = GameObject::Create(name);
        go->transform().setPosition(Vector3(at));
        return go;
    }
    Rigidbody2D* Body(GameObject* go, RigidbodyType2D type = RigidbodyType2D::Dynamic, float gravityScale = 1) {
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->setBodyType(type);
        rb->setGravityScale(gravityScale);
        return rb;
    }
    CircleCollider2D* Circle(GameObject* go, float r, bool trigger = false) {
        auto* c = go->AddComponent<CircleCollider2D>();
        c->setRadius(r);
        c->setIsTrigger(trigger);
        return c;
    }
    BoxCollider2D* Box(GameObject* go, Vector2 size, bool trigger = false) {
        auto* c = go->AddComponent<BoxCollider2D>();
        c->setSize(size);
        c->setIsTrigger(trigger);
        return c;
    }
    void Steps(int n) { eng.Run(n, kStep); }
};

}  // namespace

TEST_F(Physics, BodiesFallByTheirGravityScale) {
    struct Case {
        float scale;
    };
    const Case cases[] = {{0}, {0.5f}, {1}, {2}};
    std::vector<Rigidbody2D*> bodies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* go = Make("b" + std::to_string(i), {static_cast<float>(i) * 3, 0});
        Circle(go, 0.25f);
        bodies.push_back(Body(go, RigidbodyType2D::Dynamic, cases[i].scale));
    }
    const int n = 25;
    Steps(n);
    // Box2D integrates velocity first: after n steps y = -g s dt^2 n(n+1)/2.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float expected = -9.81f * cases[i].scale * kStep * kStep * n * (n + 1) / 2;
        EXPECT_NEAR(bodies[i]->position().y, expected, 1e-3f) << "scale " << cases[i].scale;
        EXPECT_NEAR(bodies[i]->transform().position().y, expected, 1e-3f) << "object follows its body";
        EXPECT_NEAR(bodies[i]->transform().position().x, static_cast<float>(i) * 3, 1e-5f);
    }
    EXPECT_NEAR(Physics2D::gravity().y, -9.81f, 1e-6f);
}

TEST_F(Physics, ForceActsForOneStepAndMassIsTheComponents) {
    auto* go = Make("pushed", {0, 0});
    Box(go, {3, 3});  // a big shape: its area must not change the mass
    auto* rb = Body(go, RigidbodyType2D::Dynamic, 0);
    rb->setMass(2);
    eng.Step(kStep);
    rb->AddForce({10, 0});
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 10.0f / 2 * kStep, 1e-5f);
    Steps(5);
    EXPECT_NEAR(rb->velocity().x, 10.0f / 2 * kStep, 1e-5f) << "the force was cleared after its step";
    rb->AddForce({0, 4}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().y, 2.0f, 1e-5f);

    // Pushed before its body exists (set up while inactive).
    auto* late = Make("late", {5, 0});
    late->SetActive(false);
    auto* lateRb = Body(late, RigidbodyType2D::Dynamic, 0);
    lateRb->AddForce({-20, 0});
    late->SetActive(true);
    Steps(1);
    EXPECT_NEAR(lateRb->velocity().x, -20.0f * kStep, 1e-5f);
}

TEST_F(Physics, TriggerEntryReachesBothSidesOnce) {
    auto* zone = Make("zone", {0, -1});
    Box(zone, {4, 0.5f}, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    auto* ball = Make("ball", {0, 0});
    Circle(ball, 0.25f);
    Body(ball);
    auto* ballRec = ball->AddComponent<Recorder>();
    Steps(40);  // falls into and through the zone
    EXPECT_EQ(zoneRec->triggers, std::vector<std::string>{"ball"});
    EXPECT_EQ(ballRec->triggers, std::vector<std::string>{"zone"});
    EXPECT_TRUE(zoneRec->collisions.empty());
    EXPECT_LT(ball->transform().position().y, -2) << "a trigger does not stop the body";
}

TEST_F(Physics, CollisionNamesTheOtherSideWithItsTag) {
    auto* floor = Make("floor", {0, -1});
    floor->setTag("Destroyer");
    auto* floorBox = Box(floor, {10, 0.5f});
    auto* floorRec = floor->AddComponent<Recorder>();
    // The collider sits on a child of the body; both objects hear of the hit.
    auto* virus = Make("virus", {0, 0});
    virus->setTag("Virus");
    auto* rb = Body(virus);
    auto* shell = GameObject::Create("shell", &virus->transform());
    shell->transform().setLocalPosition({0, 0, 0});
    auto* circle = Circle(shell, 0.25f);
    auto* virusRec = virus->AddComponent<Recorder>();
    auto* shellRec = shell->AddComponent<Recorder>();
    Steps(40);
    ASSERT_EQ(floorRec->collisions, std::vector<std::string>{"virus/Virus"});
    EXPECT_EQ(floorRec->hits[0].collider, circle);
    EXPECT_EQ(floorRec->hits[0].otherCollider, floorBox);
    EXPECT_EQ(floorRec->hits[0].rigidbody, rb);
    ASSERT_EQ(virusRec->collisions, std::vector<std::string>{"floor/Destroyer"});
    EXPECT_EQ(virusRec->hits[0].collider, floorBox);
    EXPECT_EQ(virusRec->hits[0].rigidbody, nullptr);
    EXPECT_EQ(shellRec->collisions, std::vector<std::string>{"floor/Destroyer"});
    EXPECT_GT(virus->transform().position().y, -1) << "a solid floor holds the body";
    EXPECT_EQ(circle->attachedRigidbody(), rb);
}

TEST_F(Physics, DisabledColliderIsSilentUntilEnabledAgain) {
    auto* zone = Make("zone", {0, 0});
    auto* trigger = Circle(zone, 1, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    trigger->setEnabled(false);
    auto* resting = Make("resting", {0.5f, 0});
    Circle(resting, 0.25f);
    Body(resting, RigidbodyType2D::Dynamic, 0);
    Steps(5);
    EXPECT_TRUE(zoneRec->triggers.empty());
    EXPECT_EQ(Physics2D::OverlapPoint({-0.5f, 0}), nullptr) << "a disabled collider is not found either";

    trigger->setEnabled(true);
    Steps(1);
    EXPECT_EQ(zoneRec->triggers, std::vector<std::string>{"resting"}) << "an overlap that was already there begins now";
    Steps(5);
    EXPECT_EQ(zoneRec->triggers.size(), 1u);

    trigger->setEnabled(false);
    Steps(1);
    trigger->setEnabled(true);
    Steps(1);
    EXPECT_EQ(zoneRec->triggers.size(), 2u);
}

TEST_F(Physics, MovePositionArrivesOnTheNextStep) {
    auto* k = Make("kinematic", {0, 0});
    auto* krb = Body(k, RigidbodyType2D::Kinematic);
    Circle(k, 0.1f);
    auto* d = Make("dynamic", {5, 5});
    auto* drb = Body(d, RigidbodyType2D::Dynamic, 0);
    Circle(d, 0.1f);
    eng.Step(kStep);
    krb->MovePosition({3, -2});
    drb->MovePosition({6, 4});
    EXPECT_EQ(krb->position(), Vector2(0, 0)) << "nothing moves before the step";
    Steps(1);
    EXPECT_NEAR(krb->position().x, 3, 1e-6f);
    EXPECT_NEAR(krb->position().y, -2, 1e-6f);
    EXPECT_NEAR(k->transform().position().x, 3, 1e-6f);
    EXPECT_NEAR(krb->velocity().magnitude(), 0, 1e-6f) << "a kinematic body stops where it was sent";
    EXPECT_NEAR(drb->position().x, 6, 1e-5f);
    EXPECT_NEAR(drb->position().y, 4, 1e-5f);
    Steps(3);
    EXPECT_NEAR(krb->position().x, 3, 1e-6f);
    EXPECT_EQ(krb->isKinematic(), true);
    EXPECT_NEAR(krb->position().y, -2, 1e-6f) << "gravity does not pull a kinematic body";

    // Game code setting the object's position moves the body before the next step.
    d->transform().setPosition({-4, 1, 0});
    Steps(1);
    EXPECT_NEAR(drb->position().x, -4, 1e-5f);
    EXPECT_NEAR(drb->position().y, 1, 1e-5f);
}

TEST_F(Physics, IgnoredLayersPassThroughEachOther) {
    struct Case {
        int layerA, layerB;
        bool ignored;
        bool expectHit;
    };
    const Case cases[] = {{8, 8, true, false}, {8, 9, true, false}, {8, 0, false, true}, {8, 8, false, true}};
    for (const auto& c : cases) {
        Physics2D::IgnoreLayerCollision(8, 8, false);
        Physics2D::IgnoreLayerCollision(8, 9, false);
        Physics2D::IgnoreLayerCollision(c.layerA, c.layerB, c.ignored);
        EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(c.layerB, c.layerA), c.ignored);
        auto* a = Make("a", {0, 0});
        a->setLayer(c.layerA);
        Circle(a, 0.5f);
        Body(a, RigidbodyType2D::Dynamic, 0);
        auto* aRec = a->AddComponent<Recorder>();
        auto* b = Make("b", {0.4f, 0});
        b->setLayer(c.layerB);
        Circle(b, 0.5f);
        Body(b, RigidbodyType2D::Dynamic, 0);
        Steps(2);
        EXPECT_EQ(!aRec->collisions.empty(), c.expectHit) << c.layerA << " vs " << c.layerB;
        Destroy(a);
        Destroy(b);
        Steps(1);
    }
    // Changing the matrix while overlapping takes effect on bodies that already exist.
    Physics2D::IgnoreLayerCollision(8, 8, true);
    auto* a = Make("a", {0, 0});
    a->setLayer(8);
    Circle(a, 0.5f);
    Body(a, RigidbodyType2D::Dynamic, 0);
    auto* aRec = a->AddComponent<Recorder>();
    auto* b = Make("b", {0.4f, 0});
    b->setLayer(8);
    Circle(b, 0.5f);
    Body(b, RigidbodyType2D::Dynamic, 0);
    Steps(2);
    EXPECT_TRUE(aRec->collisions.empty());
    Physics2D::IgnoreLayerCollision(8, 8, false);
    Steps(2);
    EXPECT_EQ(aRec->collisions, std::vector<std::string>{"b/Untagged"});

    LogCapture log;
    Physics2D::IgnoreLayerCollision(3, 40);
    EXPECT_TRUE(log.contains("0..31"));
}

TEST_F(Physics, OverlapPointFindsEnabledCollidersWhereTheyAre) {
    auto* box = Make("box", {2, 0});
    box->transform().setLocalScale({2, 2, 1});
    box->transform().setLocalEulerAngles({0, 0, 45});
    auto* boxCol = Box(box, {1, 1});
    auto* ball = Make("ball", {-2, 0});
    auto* ballCol = Circle(ball, 0.5f, true);
    Body(ball, RigidbodyType2D::Kinematic);

    struct Case {
        Vector2 point;
        Collider2D* expected;
    };
    // The box is 2 x 2 after its scale, turned 45 degrees: its corner reaches x = 2 + 1.41.
    const Case cases[] = {{{2, 0}, boxCol},       {{3.3f, 0}, boxCol},    {{2.9f, 0.9f}, nullptr},
                          {{-2, 0.45f}, ballCol}, {{-2, 0.55f}, nullptr}, {{0, 0}, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(Physics2D::OverlapPoint(c.point), c.expected) << c.point.x << ", " << c.point.y;

    // A static collider moved by game code is found where it now is, without a step.
    box->transform().setPosition({10, 10, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({10, 10}), boxCol);
    EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), nullptr);
    ballCol->setEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({-2, 0}), nullptr);
    EXPECT_FALSE(ballCol->OverlapPoint({-2, 0}));
    EXPECT_TRUE(boxCol->OverlapPoint({10.5f, 10}));
}

TEST_F(Physics, PolygonsOfAnyShapeCollide) {
    // A concave "L" with more corners than one solver polygon holds, as cut pieces have.
    auto* piece = Make("piece", {0, 0});
    auto* poly = piece->AddComponent<PolygonCollider2D>();
    poly->setPoints({{0, 0}, {2, 0}, {2, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}});
    EXPECT_EQ(Physics2D::OverlapPoint({0.25f, 1.5f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0.25f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), nullptr) << "the notch of the L is empty";
    auto* rec = piece->AddComponent<Recorder>();
    auto* ball = Make("ball", {0.25f, 3});
    Circle(ball, 0.2f);
    Body(ball);
    Steps(60);
    EXPECT_EQ(rec->collisions.size(), 1u) << "two solver pieces still make one contact";
    EXPECT_GT(ball->transform().position().y, 2);
}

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

TEST_F(Physics, FastContinuousTriggerReportsWhatItSweptOver) {
    auto* blade = Make("blade", {-3, 0});
    auto* bladeRb = Body(blade, RigidbodyType2D::Kinematic);
    bladeRb->setCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    auto* cutter = Circle(blade, 0.1f, true);
    auto* bladeRec = blade->AddComponent<Recorder>();
    auto* driver = blade->AddComponent<Driver>();
    driver->rb = bladeRb;
    driver->cutter = cutter;
    auto* virus = Make("virus", {0, 0.15f});
    Circle(virus, 0.1f);
    Body(virus, RigidbodyType2D::Dynamic, 0);
    auto* virusRec = virus->AddComponent<Recorder>();
    auto* wall = Make("wall", {1.5f, -0.15f});  // static, no body of its own
    Box(wall, {0.2f, 0.2f});
    auto* wallRec = wall->AddComponent<Recorder>();
    auto* far = Make("far", {0, 2});
    Circle(far, 0.1f);
    auto* farRec = far->AddComponent<Recorder>();
    eng.Step(kStep);
    // The frame's moves are swept at its end and reported in the next fixed step.
    auto swing = [&](std::vector<Vector2> moves, int frames = 2) {
        driver->moves = std::move(moves);
        Steps(frames);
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
    Steps(2);
    EXPECT_TRUE(virusRec->triggers.empty());

    // On while it moved, off the next frame (before any fixed step ran): still a hit.
    cutter->setEnabled(true);
    swing({{0, 3.5f}});
    virusRec->triggers.clear();
    driver->moves = {{0, -1}};
    eng.Step(0.005f);  // too short for a fixed step
    cutter->setEnabled(false);
    Steps(1);
    EXPECT_EQ(virusRec->triggers, std::vector<std::string>{"blade"});

    // Switched on in the frame of a move that no fixed step follows: swept all the same.
    swing({{0, 3.5f}});
    virusRec->triggers.clear();
    driver->moves = {{0, -1}};
    driver->switchTo = 1;
    eng.Step(0.005f);
    Steps(1);
    EXPECT_EQ(virusRec->triggers, std::vector<std::string>{"blade"});

    // The same swipe without the continuous mode misses.
    cutter->setEnabled(true);
    bladeRb->setCollisionDetectionMode(CollisionDetectionMode2D::Discrete);
    swing({{-3, 0}});
    virusRec->triggers.clear();
    swing({{3, 0}});
    EXPECT_TRUE(virusRec->triggers.empty());
}

TEST_F(Physics, ContactsOfADestroyedObjectAreDropped) {
    // Two zones catch the same ball in one step; the first to hear of it destroys it.
    struct Destroyer : Component {
        int heard = 0;
        void OnTriggerEnter2D(Collider2D& other) override {
            ++heard;
            Destroy(&other.gameObject());
        }
    };
    auto* z1 = Make("z1", {0, 0});
    Circle(z1, 1, true);
    auto* d1 = z1->AddComponent<Destroyer>();
    auto* z2 = Make("z2", {0.5f, 0});
    Circle(z2, 1, true);
    auto* d2 = z2->AddComponent<Destroyer>();
    auto* ball = Make("ball", {0.25f, 0});
    Circle(ball, 0.2f);
    Body(ball, RigidbodyType2D::Dynamic, 0);
    Steps(1);
    EXPECT_EQ(d1->heard + d2->heard, 1);
    Steps(3);
    EXPECT_EQ(d1->heard + d2->heard, 1);
    EXPECT_EQ(FindObjectOfType<Rigidbody2D>(), nullptr);
    EXPECT_EQ(eng.module<PhysicsWorld>().bodyCount(), 2) << "the ball's body went with it";
}

TEST_F(Physics, BodiesComeAndGoWithTheirObjects) {
    auto& world = eng.module<PhysicsWorld>();
    auto* parent = Make("parent", {0, 0});
    auto* rb = Body(parent, RigidbodyType2D::Dynamic, 0);
    auto* child = GameObject::Create("child", &parent->transform());
    child->transform().setLocalPosition({1, 0, 0});
    auto* col = Circle(child, 0.2f);
    eng.Step(kStep);
    EXPECT_EQ(world.bodyCount(), 1) << "the child's collider sits on the parent's body";
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), col);
    rb->setEnabled(false);
    eng.Step(kStep);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    EXPECT_EQ(world.bodyCount(), 1) << "without the body the collider stands alone";
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), col);
    parent->SetActive(false);
    eng.Step(kStep);
    EXPECT_EQ(world.bodyCount(), 0);
    parent->SetActive(true);
    rb->setEnabled(true);
    rb->setVelocity({1, 0});
    Steps(50);
    EXPECT_NEAR(parent->transform().position().x, 1, 1e-3f);
    EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), col) << "the child's shape travels with the body";
    // Scale follows the object.
    child->transform().setLocalScale({3, 3, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({2.5f, 0}), col);
    Destroy(parent);
    eng.Step(kStep);
    EXPECT_EQ(world.bodyCount(), 0);
}

TEST_F(Physics, PosesFlowBothWaysThroughParents) {
    auto* rig = Make("rig", {1, 0});
    auto* ball = GameObject::Create("ball", &rig->transform());
    ball->transform().setLocalPosition({1, 0, 0});
    Circle(ball, 0.2f);
    auto* rb = Body(ball, RigidbodyType2D::Dynamic, 0);
    rb->setVelocity({1, 0});
    Steps(50);
    EXPECT_NEAR(ball->transform().position().x, 3, 1e-3f) << "the step's pose is written back through the parent";
    EXPECT_NEAR(rb->position().x, 3, 1e-3f);

    // Each change game code makes between steps reaches the body on the next one.
    rig->transform().setPosition({-5, 0, 0});  // carries the child along
    Steps(1);
    EXPECT_NEAR(rb->position().x, -3 + 0.02f, 1e-3f);
    rb->setVelocity({0, 0});
    ball->transform().setPosition({0, 4, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 4.15f}), ball->GetComponent<Collider2D>())
        << "a query sees it before any step";
    Steps(1);
    EXPECT_NEAR(rb->position().x, 0, 1e-4f);
    EXPECT_NEAR(rb->position().y, 4, 1e-4f);
    ball->transform().setEulerAngles({0, 0, 30});
    Steps(1);
    EXPECT_NEAR(rb->rotation(), 30, 1e-3f);

    // A turning body turns its object, and one left alone stays exactly where it is.
    rb->setAngularDrag(0);
    rb->setAngularVelocity(90);
    Steps(50);
    EXPECT_NEAR(ball->transform().eulerAngles().z, 120, 0.05f);
    rb->setAngularVelocity(0);
    Steps(1);
    const Vector3 rest = ball->transform().position();
    const float restAngle = ball->transform().eulerAngles().z;
    Steps(5);
    EXPECT_EQ(ball->transform().position(), rest);
    EXPECT_EQ(ball->transform().eulerAngles().z, restAngle);
}

TEST_F(Physics, ShapesFollowChangesMadeBetweenSteps) {
    // Each case changes a falling-free body's collider after a few steps; the
    // point `inside` is covered only after the change, `outside` only before.
    struct Case {
        const char* what;
        void (*change)(GameObject& holder, GameObject& shape);
        Vector2 inside, outside;
    };
    const Case cases[] = {
        {"own scale",
         [](GameObject&, GameObject& s) {
             s.transform().setLocalScale({2, 2, 1});
         },
         {0.9f, 0},
         {5, 5}},
        {"parent's scale",
         [](GameObject& h, GameObject&) {
             h.transform().setLocalScale({2, 2, 1});
         },
         {0.9f, 0},
         {5, 5}},
        {"radius",
         [](GameObject&, GameObject& s) { s.GetComponent<CircleCollider2D>()->setRadius(0.1f); },
         {0.05f, 0},
         {0.3f, 0}},
        {"offset",
         [](GameObject&, GameObject& s) {
             s.GetComponent<CircleCollider2D>()->setOffset({2, 0});
         },
         {2.3f, 0},
         {-0.3f, 0}},
        // The shape sits off the body's centre: turning the body's object swings it round.
        {"parent's turn",
         [](GameObject& h, GameObject& s) {
             s.transform().setLocalPosition({1, 0, 0});
             h.transform().setEulerAngles({0, 0, 90});
         },
         {0, 1},
         {0, -0.3f}},
    };
    for (const auto& c : cases) {
        auto* holder = Make("holder", {0, 0});
        Body(holder, RigidbodyType2D::Dynamic, 0);
        auto* shape = GameObject::Create("shape", &holder->transform());
        auto* col = Circle(shape, 0.5f);
        Steps(3);
        ASSERT_EQ(Physics2D::OverlapPoint({0, 0}), col) << c.what;
        c.change(*holder, *shape);
        Steps(1);
        EXPECT_TRUE(col->OverlapPoint(c.inside)) << c.what;
        EXPECT_FALSE(col->OverlapPoint(c.outside)) << c.what;
        Destroy(holder);
        Steps(1);
    }

    // Boxes and polygons take a new size or outline on the next step as well.
    auto* box = Make("box", {0, 0});
    auto* boxCol = Box(box, {1, 1});
    auto* poly = Make("poly", {10, 0})->AddComponent<PolygonCollider2D>();
    Steps(1);
    boxCol->setSize({4, 1});
    poly->setPoints({{0, 0}, {3, 0}, {0, 3}});
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint({1.8f, 0}), boxCol);
    EXPECT_EQ(Physics2D::OverlapPoint({12.5f, 0.2f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({9.7f, 0}), nullptr) << "the old square is gone";
}

TEST_F(Physics, CollidersFindTheirBodyAgainWhenParentsOrBodiesChange) {
    auto& world = eng.module<PhysicsWorld>();
    auto* a = Make("a", {0, 0});
    auto* rbA = Body(a, RigidbodyType2D::Kinematic);
    auto* b = Make("b", {5, 0});
    auto* rbB = Body(b, RigidbodyType2D::Dynamic, 0);  // no shape of its own
    auto* tip = GameObject::Create("tip", &a->transform());
    auto* col = Circle(tip, 0.2f);
    Box(Make("wall", {7.5f, 0}), {1, 4});
    Steps(1);
    EXPECT_EQ(col->attachedRigidbody(), rbA);

    // Moved under another body, the shape is that body's from the next step:
    // it stops its new body at the wall.
    tip->transform().SetParent(&b->transform(), false);
    rbB->setVelocity({2, 0});
    Steps(50);
    EXPECT_EQ(col->attachedRigidbody(), rbB);
    EXPECT_NEAR(b->transform().position().x, 6.8f, 0.05f);
    EXPECT_EQ(Physics2D::OverlapPoint(b->transform().position().xy()), col);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(world.bodyCount(), 3);

    // A body added to a lone collider's object takes the shape over.
    auto* post = Make("post", {-5, 0});
    auto* postCol = Circle(post, 0.5f);
    Steps(1);
    EXPECT_EQ(world.bodyCount(), 4) << "the lone collider stands on a static body of its own";
    auto* postRb = Body(post, RigidbodyType2D::Dynamic, 0);
    postRb->setVelocity({0, 2});
    Steps(50);
    EXPECT_EQ(world.bodyCount(), 4);
    EXPECT_EQ(Physics2D::OverlapPoint({-5, 2}), postCol);
    EXPECT_EQ(Physics2D::OverlapPoint({-5, 0}), nullptr);
    (void)rbA;
}

TEST_F(Physics, LayerOrTriggerChangedByGameCodeFiltersAgain) {
    Physics2D::IgnoreLayerCollision(8, 9, true);
    auto* a = Make("a", {0, 0});
    a->setLayer(8);
    Circle(a, 0.5f);
    Body(a, RigidbodyType2D::Dynamic, 0);
    auto* aRec = a->AddComponent<Recorder>();
    auto* b = Make("b", {0.4f, 0});
    b->setLayer(9);
    auto* bCol = Circle(b, 0.5f, true);
    Body(b, RigidbodyType2D::Kinematic);
    Steps(2);
    EXPECT_TRUE(aRec->triggers.empty());
    b->setLayer(0);
    Steps(2);
    EXPECT_EQ(aRec->triggers, std::vector<std::string>{"b"});

    // A continuous kinematic trigger is left to the sweep, not reported by the
    // solver as well, however it became one: by its mode, or by turning trigger.
    auto* rbB = b->GetComponent<Rigidbody2D>();
    auto enterAgain = [&] {
        aRec->triggers.clear();
        b->transform().setPosition({0.4f, 0, 0});
        Steps(3);
        const auto heard = aRec->triggers;
        b->transform().setPosition({5, 0, 0});
        Steps(2);
        return heard;
    };
    b->transform().setPosition({5, 0, 0});
    Steps(2);
    rbB->setCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    EXPECT_EQ(enterAgain(), std::vector<std::string>{"b"}) << "by its mode";
    bCol->setIsTrigger(false);
    rbB->setCollisionDetectionMode(CollisionDetectionMode2D::Discrete);
    Steps(1);
    rbB->setCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    Steps(1);
    bCol->setIsTrigger(true);
    EXPECT_EQ(enterAgain(), std::vector<std::string>{"b"}) << "by turning trigger";
    Physics2D::IgnoreLayerCollision(8, 9, false);
}
