/*
 * Checks the engine's frame loop: the order of callbacks, deferred destruction, game time against
 * fixed steps, object searches, the per-frame lists and errors thrown in callbacks. Each test gets
 * a fresh engine from the fixture, creates objects in it and moves time on by hand with Step or
 * Run. Results are read from a journal of callbacks, from step counters, or from a Ref, which
 * turns false once its object is gone. The frame lengths are chosen against the fixed step of 0.02
 * seconds, so changing one changes the expected counts.
 */
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes every callback it gets into a shared journal.
struct Probe : engine::Component {
    std::vector<std::string>* journal = nullptr;
    std::string id;
    void note(const std::string& what) {
        // The journal is unset until addProbe fills it in, and callbacks before that must do no
        // harm.
        if (journal) journal->push_back(id + "." + what);
    }
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
};

// Overrides no callback, so the engine has nothing to call on it in a frame.
struct Idle : engine::Component {};

struct FixedCounter : engine::Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

Probe* addProbe(engine::GameObject* go, std::vector<std::string>& journal, const std::string& id) {
    // Set the journal before Awake runs: build inside a construction bracket.
    engine::Engine& eng = engine::Engine::current();
    // Awake and OnEnable are held back until the bracket closes. Without it they would run inside
    // AddComponent, while the journal is still null, and would go unrecorded.
    eng.beginConstruction();
    auto* p = go->AddComponent<Probe>();
    p->journal = &journal;
    p->id = id;
    eng.endConstruction();
    return p;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }
    std::vector<std::string> j;  // outlives the engine, whose teardown still writes to it
    engine::Engine eng;
    const float dt = 1.0f / 60;
};

TEST_F(EngineTest, RunsOneFrameInTheDocumentedOrder) {
    addProbe(engine::GameObject::Create("a"), j, "a");
    ASSERT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    j.clear();
    // Start comes before the first fixed step and does not come again in the second frame.
    eng.Step(0.02f);  // exactly one fixed step
    EXPECT_EQ(j, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    j.clear();
    eng.Step(0.02f);
    EXPECT_EQ(j, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* victim = engine::GameObject::Create("victim");
    addProbe(victim, j, "v");
    // The raw pointer dangles after the frame, so the Ref is what can still be asked.
    engine::Ref<engine::GameObject> ref(victim);

    struct Killer : engine::Component {
        engine::GameObject* target = nullptr;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (!target) return;
            engine::Destroy(target);
            // Reading the name right after Destroy is allowed, because the object is only marked
            // until the frame ends.
            sawAliveAfterDestroy = target->isMarkedForDestroy() && target->name() == "victim";
            // Cleared so that a later frame cannot touch the object once it is gone.
            target = nullptr;
        }
    };
    auto* killer = engine::GameObject::Create("killer")->AddComponent<Killer>();
    killer->target = victim;
    // The victim was created first, so its Update has run before the killer marks it, and
    // LateUpdate still follows. One sixtieth of a second is shorter than a fixed step, so the
    // journal has no FixedUpdate.
    eng.Step(dt);
    EXPECT_TRUE(killer->sawAliveAfterDestroy);
    EXPECT_FALSE(ref);
    // A marked object works on to the end of the frame, then goes.
    EXPECT_EQ(j, (std::vector<std::string>{"v.Awake", "v.OnEnable", "v.Start", "v.Update", "v.LateUpdate",
                                           "v.OnDisable", "v.OnDestroy"}));
    EXPECT_EQ(engine::FindObjectOfType<Probe>(), nullptr);
}

TEST_F(EngineTest, DestroyWithDelayWaitsGameTime) {
    auto* go = engine::GameObject::Create("later");
    engine::Ref<engine::GameObject> ref(go);
    engine::Destroy(go, 0.5f);
    eng.Run(29, dt);  // 0.483 s
    EXPECT_TRUE(ref);
    // The hundred paused frames add nothing to the 29/60 s already waited, so a single frame after
    // the pause completes 30/60 s.
    engine::Time::setTimeScale(0);
    eng.Run(100, dt);
    EXPECT_TRUE(ref) << "paused game time must hold the delay";
    engine::Time::setTimeScale(1);
    eng.Run(1, dt);  // 0.5 s
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DestroyingAComponentKeepsItsObject) {
    auto* go = engine::GameObject::Create("host");
    auto* probe = go->AddComponent<Idle>();
    engine::Ref<Idle> ref(probe);
    engine::Destroy(probe);
    // A component is marked first as well and lives until the frame ends.
    EXPECT_TRUE(ref);
    eng.Step(dt);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Idle>(), nullptr);
    EXPECT_EQ(go->components().size(), 0u);
    EXPECT_EQ(engine::FindObjectsOfType<Idle>().size(), 0u);
}

TEST_F(EngineTest, DestroyingAParentTakesTheChildren) {
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child", &parent->transform());
    engine::Ref<engine::GameObject> childRef(child);
    engine::Destroy(parent);
    eng.Step(dt);
    EXPECT_FALSE(childRef);
    // The child goes in the same frame as its parent, leaving the scene empty.
    EXPECT_EQ(eng.scenes().active().objectCount(), 0);
}

TEST_F(EngineTest, TimeScaleZeroRunsNoFixedStepAndResumes) {
    auto* c = engine::GameObject::Create("f")->AddComponent<FixedCounter>();
    // The two steps use 0.04 s, and the 0.01 s left over is carried on to later frames.
    eng.Run(3, dt);  // 0.05 s: two whole steps
    EXPECT_EQ(c->steps, 2);
    engine::Time::setTimeScale(0);
    eng.Run(120, dt);
    EXPECT_EQ(c->steps, 2);
    EXPECT_EQ(engine::Time::deltaTime(), 0.0f);
    engine::Time::setTimeScale(1);
    // The carried 0.01 s and the new 0.05 s make 0.06 s, so three steps follow and the count is 5.
    // Had the pause dropped the remainder, it would be 4.
    eng.Run(3, dt);  // 0.1 s of fixed time in all
    EXPECT_EQ(c->steps, 5);
    engine::Time::setTimeScale(2);
    // At double speed three frames are worth 0.1 s, which is five steps, from 5 to 10.
    eng.Run(3, dt);  // 0.1 s more
    EXPECT_EQ(c->steps, 10);
}

TEST_F(EngineTest, FindsActiveComponentsUnlessAskedForInactiveOnes) {
    auto* a = engine::GameObject::Create("a")->AddComponent<FixedCounter>();
    auto* hidden = engine::GameObject::Create("b");
    auto* b = hidden->AddComponent<FixedCounter>();
    hidden->SetActive(false);
    engine::GameObject::Create("c")->AddComponent<Idle>();

    EXPECT_EQ(engine::FindObjectOfType<FixedCounter>(), a);
    EXPECT_EQ(engine::FindObjectsOfType<FixedCounter>(), (std::vector<FixedCounter*>{a}));
    EXPECT_EQ(engine::FindObjectsOfType<FixedCounter>(true), (std::vector<FixedCounter*>{a, b}));
    // Searching by the base type finds those on "a" and "c"; the one on "b" is inactive and left
    // out.
    EXPECT_EQ(engine::FindObjectsOfType<engine::Component>().size(), 2u);
    // No frame is run after this, so the object still exists when the search passes it over.
    engine::Destroy(&a->gameObject());
    EXPECT_EQ(engine::FindObjectOfType<FixedCounter>(), nullptr) << "marked objects are already gone to searches";
}

TEST_F(EngineTest, IdleComponentsLeaveThePerFrameLists) {
    for (int i = 0; i < 50; ++i) engine::GameObject::Create("idle")->AddComponent<Idle>();
    auto* busy = engine::GameObject::Create("busy")->AddComponent<FixedCounter>();
    auto* sleeper = engine::GameObject::Create("sleeper");
    sleeper->AddComponent<FixedCounter>();
    sleeper->SetActive(false);
    // The lists are brought up to date while frames run, so their sizes are read afterwards. These
    // two frames last 0.033 s and contain one fixed step.
    eng.Run(2, dt);
    EXPECT_EQ(eng.updateListSize(), 0u);
    EXPECT_EQ(eng.fixedUpdateListSize(), 1u);
    // Switched off and on again, a busy component comes back.
    busy->setEnabled(false);
    // A frame of 0.02 s holds one fixed step, which makes the counts below exact.
    eng.Run(2, 0.02f);
    EXPECT_EQ(eng.fixedUpdateListSize(), 0u);
    const int before = busy->steps;
    busy->setEnabled(true);
    sleeper->SetActive(true);
    eng.Run(1, 0.02f);
    EXPECT_EQ(busy->steps, before + 1);
    // The count of 1 also shows that the sleeper was not stepped while it was inactive.
    EXPECT_EQ(sleeper->GetComponent<FixedCounter>()->steps, 1);
    EXPECT_EQ(eng.fixedUpdateListSize(), 2u);
}

TEST_F(EngineTest, DisableAndEnableInOneFrameKeepsOneEntry) {
    auto* c = engine::GameObject::Create("f")->AddComponent<FixedCounter>();
    eng.Step(0.02f);
    c->setEnabled(false);
    eng.Step(0.02f);  // dropped here
    // Switching off and on twice ends in the enabled state and must leave one entry, whether or
    // not the old one was already dropped.
    c->setEnabled(false);
    c->setEnabled(true);
    c->setEnabled(false);
    c->setEnabled(true);
    eng.Step(0.02f);
    // One step in the first frame, none in the second, one in the third. A doubled entry would be
    // stepped twice and give 3.
    EXPECT_EQ(c->steps, 2);
    EXPECT_EQ(eng.fixedUpdateListSize(), 1u);
}

TEST_F(EngineTest, ErrorsInCallbacksAreLoggedAndTheFrameGoesOn) {
    struct Thrower : engine::Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    engine::LogCapture log;
    engine::GameObject::Create("bad")->AddComponent<Thrower>();
    auto* after = engine::GameObject::Create("good")->AddComponent<FixedCounter>();
    eng.Run(2, 0.02f);
    // Fixed steps come before Update within a frame, so the second step shows that a new frame
    // followed the first error.
    EXPECT_EQ(after->steps, 2);
    // Two messages in two frames mean that the failing component is not switched off after its
    // first error. The text names the callback and the object.
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Update of 'bad' failed: boom"), 2);
}

}  // namespace
