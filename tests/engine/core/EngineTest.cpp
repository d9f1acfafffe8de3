/*
 * Checks the engine's frame as a whole: callback and module order, fixed steps, destruction,
 * searches, per-frame lists, and the handling of bad input and thrown errors. A test builds
 * objects under the fixture's engine, moves time on, and compares what was recorded, either in
 * counters or in the shared journal. Frame lengths are chosen against the fixed step of 0.02 s: a
 * frame of 0.02 s gives one fixed step, while a first frame of 1/60 s gives none. Refs show
 * whether a target is gone, which a raw pointer can't tell.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Writes every callback it gets into a shared journal.
struct Probe : engine::Component {
    std::vector<std::string>* journal = nullptr;
    std::string id;
    void note(const std::string& what) {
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

struct Idle : engine::Component {};

// It overrides FixedUpdate alone, so it goes into the fixed-update list and not the update list,
// and its count tells how many fixed steps ran while it was active.
struct FixedCounter : engine::Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

Probe* addProbe(engine::GameObject* go, std::vector<std::string>& journal, const std::string& id) {
    // Set the journal before Awake runs: build inside a construction bracket.
    engine::Engine& eng = engine::Engine::current();
    // Inside the bracket AddComponent does not run Awake, which leaves time to fill in journal and
    // id. Both have to be set before endConstruction, or the first callbacks would go unrecorded
    // or be written without the id.
    eng.beginConstruction();
    auto* p = go->AddComponent<Probe>();
    p->journal = &journal;
    p->id = id;
    eng.endConstruction();
    return p;
}

struct Counter : engine::Component {
    int starts = 0, updates = 0;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};

class Engine : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }
    std::vector<std::string> j;  // outlives the engine, whose teardown still writes to it
    engine::Engine eng;
    const float dt = 1.0f / 60;
};

TEST_F(Engine, RunsOneFrameInTheDocumentedOrder) {
    addProbe(engine::GameObject::Create("a"), j, "a");
    ASSERT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    j.clear();
    eng.Step(0.02f);  // exactly one fixed step
    EXPECT_EQ(j, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    j.clear();
    eng.Step(0.02f);
    EXPECT_EQ(j, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

// Modules get every hook they have, in the frame's order, frame after frame, and
// two modules with different hooks do not hide each other's.
TEST_F(Engine, ModulesGetTheHooksTheyHaveEveryFrame) {
    struct Early : engine::EngineModule {
        explicit Early(engine::Engine&) {}
        std::vector<std::string>* journal = nullptr;
        // Puts Early ahead of Late, which keeps the default order. It shows in EndFrame, the one
        // hook they both have.
        int order() const override { return -1; }
        void BeginFrame() override { journal->push_back("early.BeginFrame"); }
        void EndFrame() override { journal->push_back("early.EndFrame"); }
    };
    struct Late : engine::EngineModule {
        explicit Late(engine::Engine&) {}
        std::vector<std::string>* journal = nullptr;
        void PhysicsStep(float) override { journal->push_back("late.PhysicsStep"); }
        void AfterPhysicsStep() override { journal->push_back("late.AfterPhysicsStep"); }
        void Effects(float) override { journal->push_back("late.Effects"); }
        void Render() override { journal->push_back("late.Render"); }
        void EndFrame() override { journal->push_back("late.EndFrame"); }
    };
    // The first call makes the module and later ones return the same object, so the journal set
    // here is there when the frame runs. It has to be set before the first Step, as the hooks use
    // the pointer without a null check.
    eng.module<Early>().journal = &j;
    eng.module<Late>().journal = &j;
    const std::vector<std::string> frame = {"early.BeginFrame", "late.PhysicsStep", "late.AfterPhysicsStep",
                                            "late.Effects",     "late.Render",      "early.EndFrame",
                                            "late.EndFrame"};
    for (int f = 0; f < 3; ++f) {
        j.clear();
        eng.Step(0.02f);  // one fixed step each
        EXPECT_EQ(j, frame) << "frame " << f;
    }
    EXPECT_FALSE(eng.module<Early>().has(engine::EngineModule::kRender));
    EXPECT_TRUE(eng.module<Late>().has(engine::EngineModule::kRender));
}

TEST_F(Engine, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* victim = engine::GameObject::Create("victim");
    addProbe(victim, j, "v");
    engine::Ref<engine::GameObject> ref(victim);

    struct Killer : engine::Component {
        engine::GameObject* target = nullptr;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (!target) return;
            engine::Destroy(target);
            sawAliveAfterDestroy = target->isMarkedForDestroy() && target->name() == "victim";
            target = nullptr;
        }
    };
    auto* killer = engine::GameObject::Create("killer")->AddComponent<Killer>();
    killer->target = victim;
    // One frame of 1/60 s is shorter than the 0.02 s fixed step, so the journal below has no
    // FixedUpdate.
    eng.Step(dt);
    EXPECT_TRUE(killer->sawAliveAfterDestroy);
    EXPECT_FALSE(ref);
    // A marked object works on to the end of the frame, then goes.
    EXPECT_EQ(j, (std::vector<std::string>{"v.Awake", "v.OnEnable", "v.Start", "v.Update", "v.LateUpdate",
                                           "v.OnDisable", "v.OnDestroy"}));
    EXPECT_EQ(engine::FindObjectOfType<Probe>(), nullptr);
}

TEST_F(Engine, DestroyWithDelayWaitsGameTime) {
    auto* go = engine::GameObject::Create("later");
    engine::Ref<engine::GameObject> ref(go);
    engine::Destroy(go, 0.5f);
    eng.Run(29, dt);  // 0.483 s
    EXPECT_TRUE(ref);
    engine::Time::setTimeScale(0);
    eng.Run(100, dt);
    EXPECT_TRUE(ref) << "paused game time must hold the delay";
    engine::Time::setTimeScale(1);
    eng.Run(1, dt);  // 0.5 s
    EXPECT_FALSE(ref);
}

TEST_F(Engine, DestroyingAComponentKeepsItsObject) {
    auto* go = engine::GameObject::Create("host");
    auto* probe = go->AddComponent<Idle>();
    engine::Ref<Idle> ref(probe);
    engine::Destroy(probe);
    EXPECT_TRUE(ref);
    eng.Step(dt);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Idle>(), nullptr);
    // The Transform is reached through transform() and is not counted in components(), so the list
    // is empty once Idle is gone.
    EXPECT_EQ(go->components().size(), 0u);
    EXPECT_EQ(engine::FindObjectsOfType<Idle>().size(), 0u);
}

TEST_F(Engine, DestroyingAParentTakesTheChildren) {
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child", &parent->transform());
    engine::Ref<engine::GameObject> childRef(child);
    engine::Destroy(parent);
    eng.Step(dt);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(eng.scenes().active().objectCount(), 0);
}

TEST_F(Engine, TimeScaleZeroRunsNoFixedStepAndResumes) {
    auto* c = engine::GameObject::Create("f")->AddComponent<FixedCounter>();
    eng.Run(3, dt);  // 0.05 s: two whole steps
    EXPECT_EQ(c->steps, 2);
    engine::Time::setTimeScale(0);
    eng.Run(120, dt);
    EXPECT_EQ(c->steps, 2);
    EXPECT_EQ(engine::Time::deltaTime(), 0.0f);
    engine::Time::setTimeScale(1);
    // The first two steps left 0.01 s over, which is kept through the pause: 0.01 + 0.05 = 0.06 s
    // gives three more steps, five in all.
    eng.Run(3, dt);  // 0.1 s of fixed time in all
    EXPECT_EQ(c->steps, 5);
    engine::Time::setTimeScale(2);
    // At scale 2 a frame of 1/60 s counts as 1/30 s, so three of them give 0.1 s and five more
    // steps.
    eng.Run(3, dt);  // 0.1 s more
    EXPECT_EQ(c->steps, 10);
}

TEST_F(Engine, FindsActiveComponentsUnlessAskedForInactiveOnes) {
    auto* a = engine::GameObject::Create("a")->AddComponent<FixedCounter>();
    auto* hidden = engine::GameObject::Create("b");
    auto* b = hidden->AddComponent<FixedCounter>();
    hidden->SetActive(false);
    engine::GameObject::Create("c")->AddComponent<Idle>();

    EXPECT_EQ(engine::FindObjectOfType<FixedCounter>(), a);
    EXPECT_EQ(engine::FindObjectsOfType<FixedCounter>(), (std::vector<FixedCounter*>{a}));
    EXPECT_EQ(engine::FindObjectsOfType<FixedCounter>(true), (std::vector<FixedCounter*>{a, b}));
    // The two are a's FixedCounter and the Idle on the last object. b sits on an inactive object,
    // and the objects' Transforms are not among the results.
    EXPECT_EQ(engine::FindObjectsOfType<engine::Component>().size(), 2u);
    engine::Destroy(&a->gameObject());
    EXPECT_EQ(engine::FindObjectOfType<FixedCounter>(), nullptr) << "marked objects are already gone to searches";
}

TEST_F(Engine, IdleComponentsLeaveThePerFrameLists) {
    for (int i = 0; i < 50; ++i) engine::GameObject::Create("idle")->AddComponent<Idle>();
    auto* busy = engine::GameObject::Create("busy")->AddComponent<FixedCounter>();
    auto* sleeper = engine::GameObject::Create("sleeper");
    sleeper->AddComponent<FixedCounter>();
    sleeper->SetActive(false);
    eng.Run(2, dt);
    // Idle overrides no per-frame callback and FixedCounter only FixedUpdate, so the update list
    // is empty. The sleeper is missing from the fixed list because its object is inactive.
    EXPECT_EQ(eng.updateListSize(), 0u);
    EXPECT_EQ(eng.fixedUpdateListSize(), 1u);
    // Switched off and on again, a busy component comes back.
    busy->setEnabled(false);
    eng.Run(2, 0.02f);
    EXPECT_EQ(eng.fixedUpdateListSize(), 0u);
    const int before = busy->steps;
    busy->setEnabled(true);
    sleeper->SetActive(true);
    // About 0.0133 s of fixed time is left from the earlier frames; with 0.02 s more that makes
    // 0.0333 s, which is one step for both counters.
    eng.Run(1, 0.02f);
    EXPECT_EQ(busy->steps, before + 1);
    EXPECT_EQ(sleeper->GetComponent<FixedCounter>()->steps, 1);
    EXPECT_EQ(eng.fixedUpdateListSize(), 2u);
}

TEST_F(Engine, DisableAndEnableInOneFrameKeepsOneEntry) {
    auto* c = engine::GameObject::Create("f")->AddComponent<FixedCounter>();
    eng.Step(0.02f);
    c->setEnabled(false);
    eng.Step(0.02f);  // dropped here
    // The component is already off, so this first call changes nothing; the two enables that
    // follow are the ones that could add it twice. A second entry would bring two FixedUpdate
    // calls in the next frame, and steps would read 3.
    c->setEnabled(false);
    c->setEnabled(true);
    c->setEnabled(false);
    c->setEnabled(true);
    eng.Step(0.02f);
    EXPECT_EQ(c->steps, 2);
    EXPECT_EQ(eng.fixedUpdateListSize(), 1u);
}

TEST_F(Engine, ErrorsInCallbacksAreLoggedAndTheFrameGoesOn) {
    struct Thrower : engine::Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    engine::LogCapture log;
    engine::GameObject::Create("bad")->AddComponent<Thrower>();
    auto* after = engine::GameObject::Create("good")->AddComponent<FixedCounter>();
    eng.Run(2, 0.02f);
    EXPECT_EQ(after->steps, 2);
    // Both frames log the error, so a component that throws stays enabled and is called again in
    // the next frame. The text holds the callback's name, the object's name and what() of the
    // exception.
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Update of 'bad' failed: boom"), 2);
}

TEST_F(Engine, ObjectDestroyedFromOnDestroyIsTornDownToo) {
    // Tearing one object down may destroy another: the second must still get its
    // callbacks and leave the frame lists before its memory goes.
    struct DestroysOther : engine::Component {
        engine::GameObject* other = nullptr;
        // Runs while the engine is already tearing down marked objects at the end of the frame, so
        // second joins that same round rather than waiting for the next Step.
        void OnDestroy() override { engine::Destroy(other); }
    };
    auto* second = engine::GameObject::Create("second");
    addProbe(second, j, "s");
    engine::Ref<engine::GameObject> secondRef(second);
    auto* first = engine::GameObject::Create("first")->AddComponent<DestroysOther>();
    first->other = second;
    eng.Step(dt);
    j.clear();
    engine::Destroy(&first->gameObject());
    // Two frames of 1/60 s make 0.033 s, so the fixed step that did not fit in the first frame
    // falls in this one. That is why s.FixedUpdate stands in the journal, ahead of the teardown.
    eng.Step(dt);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(j, (std::vector<std::string>{"s.FixedUpdate", "s.Update", "s.LateUpdate", "s.OnDisable", "s.OnDestroy"}));
    j.clear();
    eng.Run(3, dt);
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(eng.scenes().active().objectCount(), 0);
}

TEST_F(Engine, RoutinesAndInvokesStopWhenTheirObjectIsDestroyed) {
    struct Busy : engine::Component {
        int routineCalls = 0, invokeCalls = 0;
        // Static, so the coroutine has no this and works through the pointer alone. The counter it
        // points to is a member of the component and the loop has no end, so the engine has to
        // stop the routine before the component's memory goes.
        static engine::Routine tick(int* n) {
            for (;;) {
                co_await engine::NextFrame{};
                ++*n;
            }
        }
        void Start() override {
            StartRoutine(tick(&routineCalls));
            // The period is far below a frame length, so calls are due in each frame, and one
            // still served after Destroy would change the count.
            InvokeRepeating("tick", 0, 0.001f, [this] { ++invokeCalls; });
        }
    };
    struct Killer : engine::Component {
        engine::GameObject* target = nullptr;
        void Update() override {
            if (target) engine::Destroy(target);
            target = nullptr;
        }
    };
    auto* busy = engine::GameObject::Create("busy")->AddComponent<Busy>();
    auto* killer = engine::GameObject::Create("killer")->AddComponent<Killer>();
    eng.Run(2, dt);
    const int routineBefore = busy->routineCalls, invokeBefore = busy->invokeCalls;
    ASSERT_GT(routineBefore, 0);
    ASSERT_GT(invokeBefore, 0);
    int routineSeen = -1, invokeSeen = -1;
    struct Watcher : engine::Component {
        Busy* busy = nullptr;
        int* r = nullptr;
        int* i = nullptr;
        void OnDestroy() override {
            *r = busy->routineCalls;
            *i = busy->invokeCalls;
        }
    };
    // Put on the same object so that it goes down with it: its OnDestroy still finds busy readable
    // and copies the counts to locals, since busy itself is gone after the Step.
    auto* w = busy->gameObject().AddComponent<Watcher>();
    w->busy = busy;
    w->r = &routineSeen;
    w->i = &invokeSeen;
    // The counts can match the earlier ones only if routines and repeated calls are served after
    // Update in a frame, because the destroy happens in the killer's Update.
    killer->target = &busy->gameObject();
    eng.Step(dt);
    EXPECT_EQ(routineSeen, routineBefore) << "no routine call after Destroy";
    EXPECT_EQ(invokeSeen, invokeBefore) << "no delayed call after Destroy";
}

TEST_F(Engine, BadFrameLengthsAndTimeScalesAreLoggedAndIgnored) {
    engine::LogCapture log;
    auto* c = engine::GameObject::Create("f")->AddComponent<FixedCounter>();
    const float inf = std::numeric_limits<float>::infinity();
    // Each bad value gives one log line per call, hence three of each kind. Time::time() still at
    // 0 shows that the refused Steps did not move the clock.
    for (float bad : {std::nanf(""), inf, -inf}) {
        eng.Step(bad);  // would stall every clock or never leave the fixed-step loop
        engine::Time::setTimeScale(bad);
        engine::Time::setFixedDeltaTime(bad);
    }
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(engine::Time::time(), 0.0f);
    EXPECT_EQ(log.countContaining("Engine.Step: a frame of"), 3);
    EXPECT_EQ(log.countContaining("Time.timeScale can't be"), 3);
    EXPECT_EQ(log.countContaining("Time.fixedDeltaTime can't be"), 3);
    eng.Run(3, dt);
    EXPECT_EQ(c->steps, 2) << "the clocks go on as before";
}

TEST_F(Engine, GameTimeWaitsEndOnTheFrameThatReachesThem) {
    // 0.02f is a hair under 0.02 and 0.1f a hair over 0.1: five frames of 0.02 s must
    // still reach a 0.1 s wait, not run a frame late.
    struct Waiter : engine::Component {
        int routineFrame = -1, invokeFrame = -1;
        static engine::Routine wait(int* frame) {
            co_await engine::WaitForSeconds{0.1f};
            *frame = engine::Time::frameCount();
        }
    };
    for (float frameLength : {0.02f, 1.0f / 60, 1.0f / 30}) {
        auto* w = engine::GameObject::Create("waiter")->AddComponent<Waiter>();
        auto* doomed = engine::GameObject::Create("doomed");
        engine::Ref<engine::GameObject> doomedRef(doomed);
        const int start = engine::Time::frameCount();
        w->StartRoutine(Waiter::wait(&w->routineFrame));
        w->Invoke("late", 0.1f, [w] { w->invokeFrame = engine::Time::frameCount(); });
        engine::Destroy(doomed, 0.1f);
        // Gives 5, 6 and 3 frames for the three lengths. Rounding is needed: 1.0f / 30 is slightly
        // above 1/30, so the quotient comes out just under 3 and a plain cast would give 2.
        const int frames = static_cast<int>(std::lround(0.1 / frameLength));
        eng.Run(frames - 1, frameLength);
        EXPECT_EQ(w->routineFrame, -1) << frameLength;
        EXPECT_EQ(w->invokeFrame, -1) << frameLength;
        EXPECT_TRUE(doomedRef) << frameLength;
        eng.Step(frameLength);
        EXPECT_EQ(w->routineFrame, start + frames) << frameLength;
        EXPECT_EQ(w->invokeFrame, start + frames) << frameLength;
        EXPECT_FALSE(doomedRef) << frameLength;
        engine::Destroy(&w->gameObject());
        // A frame of length 0 carries out the destroy without moving game time, so the next length
        // starts with no old waiter.
        eng.Step(0);
    }
}

TEST_F(Engine, ComponentAndItsObjectDestroyedTogetherEndOnce) {
    auto* go = engine::GameObject::Create("both");
    Probe* p = addProbe(go, j, "p");
    eng.Step(dt);
    j.clear();
    // The component is marked twice over, by itself and through its object, and both fall in the
    // same frame's teardown. Its callbacks must still run once each.
    engine::Destroy(p);
    engine::Destroy(go);
    eng.Step(dt);
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.OnDestroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.OnDisable"), 1);
}

TEST_F(Engine, DestroyingATransformIsRefusedWithALogLine) {
    engine::LogCapture log;
    auto* go = engine::GameObject::Create("kept");
    engine::Destroy(&go->transform());
    eng.Step(dt);
    EXPECT_FALSE(go->transform().isMarkedForDestroy());
    EXPECT_EQ(eng.scenes().active().objectCount(), 1);
    EXPECT_EQ(log.count(engine::LogLevel::Error,
                        "Destroy: the Transform of 'kept' can't be destroyed; destroy its GameObject"),
              1);
}

}  // namespace

TEST_F(Engine, StartRunsOnceBeforeFirstUpdate) {
    auto* c = engine::GameObject::Create("a")->AddComponent<Counter>();
    eng.Step(dt);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 1);
    eng.Step(dt);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 2);
}

// Many children of one parent destroyed in one frame go together; the rest keep
// their order, and the ones destroyed later (by delay) go in their turn.
TEST_F(Engine, DestroyingManyChildrenKeepsTheOthersInOrder) {
    auto* pivot = engine::GameObject::Create("pivot");
    std::vector<engine::GameObject*> kids;
    for (int i = 0; i < 12; ++i)
        kids.push_back(engine::GameObject::Create("kid" + std::to_string(i), &pivot->transform()));
    for (int i = 0; i < 12; i += 3) engine::Destroy(kids[static_cast<size_t>(i)]);
    engine::Destroy(kids[4], 0.1f);
    eng.Step(dt);
    auto names = [&] {
        std::string out;
        for (engine::Transform* t : pivot->transform().children()) out += t->name() + " ";
        return out;
    };
    EXPECT_EQ(names(), "kid1 kid2 kid4 kid5 kid7 kid8 kid10 kid11 ");
    eng.RunFor(0.2f, dt);
    EXPECT_EQ(names(), "kid1 kid2 kid5 kid7 kid8 kid10 kid11 ");
    // Seven kids and the pivot: 12 less the four destroyed at once and the delayed kid4, plus one.
    EXPECT_EQ(eng.scenes().active().objectCount(), 8);
}
