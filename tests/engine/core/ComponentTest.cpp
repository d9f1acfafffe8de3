/*
 * Steps a real engine frame by frame and checks when a component is woken, enabled, started,
 * updated and called after a delay. The fixture owns the engine, and the objects a test creates
 * are run by it. Lifecycle counts its callbacks; a test changes active flags, parents or timers,
 * moves time on with Step or Run, then compares the counts. Component pointers may be read only
 * until the frame that destroys their object.
 */
#include "engine/core/Component.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace {

// The counters are plain members, so a test can read them between frames. updatesBeforeStart goes
// up only when Update finds starts still at 0, which keeps a wrong order visible even after both
// have run.
struct Lifecycle : engine::Component {
    int awake = 0, enables = 0, disables = 0, starts = 0, updates = 0, updatesBeforeStart = 0;
    void Awake() override { ++awake; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void Start() override { ++starts; }
    void Update() override {
        if (starts == 0) ++updatesBeforeStart;
        ++updates;
    }
};

class Component : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }
    engine::Engine eng;
    const float dt = 1.0f / 60;
};

TEST_F(Component, StartRunsOnceBeforeTheFirstUpdate) {
    auto* c = engine::GameObject::Create("a")->AddComponent<Lifecycle>();
    EXPECT_EQ(c->awake, 1);
    EXPECT_EQ(c->starts, 0);
    eng.Run(3, dt);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 3);
    EXPECT_EQ(c->updatesBeforeStart, 0);
}

TEST_F(Component, ComponentMadeDuringUpdateStartsNextFrame) {
    struct Spawner : engine::Component {
        Lifecycle* made = nullptr;
        void Update() override {
            if (!made) made = engine::GameObject::Create("child")->AddComponent<Lifecycle>();
        }
    };
    auto* s = engine::GameObject::Create("s")->AddComponent<Spawner>();
    eng.Step(dt);
    ASSERT_NE(s->made, nullptr);
    // AddComponent has already run Awake inside the spawner's Update, but the new component takes
    // no further part in that frame: Start and Update wait for the next Step.
    EXPECT_EQ(s->made->awake, 1);
    EXPECT_EQ(s->made->starts, 0);
    EXPECT_EQ(s->made->updates, 0);
    eng.Step(dt);
    EXPECT_EQ(s->made->starts, 1);
    EXPECT_EQ(s->made->updates, 1);
}

TEST_F(Component, InactiveObjectWakesAndStartsWhenActivated) {
    auto* go = engine::GameObject::Create("late");
    go->SetActive(false);
    auto* c = go->AddComponent<Lifecycle>();
    eng.Run(2, dt);
    EXPECT_EQ(c->awake, 0);
    EXPECT_EQ(c->starts, 0);
    // Turning the object on runs the held-back Awake and OnEnable at once, before any frame. Start
    // still waits for the next Step, ahead of the first Update.
    go->SetActive(true);
    EXPECT_EQ(c->awake, 1);
    EXPECT_EQ(c->enables, 1);
    eng.Step(dt);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 1);
}

// The enables/disables counts go from 1/0 to 1/1 with the parent off, 2/1 once parent and child
// are both on, 2/2 with the component disabled and 3/2 at the end. A callback belongs to a change
// of the combined state, not to each flag that is set.
TEST_F(Component, EnableCallbacksFollowSelfAndHierarchyFlags) {
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child", &parent->transform());
    auto* c = child->AddComponent<Lifecycle>();
    eng.Step(dt);
    ASSERT_EQ(c->enables, 1);

    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(c->disables, 1);
    EXPECT_FALSE(c->isActiveAndEnabled());

    child->SetActive(false);  // already off in the hierarchy: no second OnDisable
    EXPECT_EQ(c->disables, 1);
    parent->SetActive(true);  // child itself is still off
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(c->enables, 1);
    child->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(c->enables, 2);

    c->setEnabled(false);
    EXPECT_EQ(c->disables, 2);
    const int updates = c->updates;
    eng.Run(2, dt);
    EXPECT_EQ(c->updates, updates);
    c->setEnabled(true);
    EXPECT_EQ(c->enables, 3);
    eng.Step(dt);
    EXPECT_EQ(c->updates, updates + 1);
    EXPECT_EQ(c->starts, 1);
}

// isActiveAndEnabled is kept rather than worked out: after every kind of change,
// and inside the callbacks a change sets off, it reads as its parts say.
TEST_F(Component, ActiveAndEnabledFollowsEveryChange) {
    struct Watcher : Lifecycle {
        Lifecycle* sibling = nullptr;
        std::vector<bool> seenBySibling;  // the sibling's answer in each of this one's callbacks
        void OnEnable() override {
            Lifecycle::OnEnable();
            if (sibling) seenBySibling.push_back(sibling->isActiveAndEnabled());
        }
        void OnDisable() override {
            Lifecycle::OnDisable();
            if (sibling) seenBySibling.push_back(sibling->isActiveAndEnabled());
        }
    };
    auto* root = engine::GameObject::Create("root");
    auto* go = engine::GameObject::Create("go", &root->transform());
    auto* w = go->AddComponent<Watcher>();
    auto* c = go->AddComponent<Lifecycle>();
    // Set only after both components exist, so the watcher's first OnEnable finds no sibling and
    // leaves no entry in seenBySibling.
    w->sibling = c;
    auto* other = engine::GameObject::Create("other");
    auto expectParts = [&](const char* after) {
        for (Lifecycle* x : {static_cast<Lifecycle*>(w), c})
            EXPECT_EQ(x->isActiveAndEnabled(), x->enabled() && x->gameObject().activeInHierarchy() && x->awake > 0)
                << after;
    };
    // The order matters, as each step starts from the state the last one left. Disabling c while
    // root is off, for instance, means that turning root on enables w alone.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"made", [] {}},
        {"root off", [&] { root->SetActive(false); }},
        {"disabled while off", [&] { c->setEnabled(false); }},
        {"root on", [&] { root->SetActive(true); }},
        {"enabled", [&] { c->setEnabled(true); }},
        {"moved under an inactive object",
         [&] {
             other->SetActive(false);
             go->transform().SetParent(&other->transform());
         }},
        {"that object on", [&] { other->SetActive(true); }},
        {"self off", [&] { go->SetActive(false); }},
        {"self on", [&] { go->SetActive(true); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        expectParts(what);
        eng.Step(dt);
        expectParts(what);
    }
    // Not yet awake: made on an inactive object.
    other->SetActive(false);
    auto* sleeper = go->AddComponent<Lifecycle>();
    EXPECT_EQ(sleeper->awake, 0);
    EXPECT_FALSE(sleeper->isActiveAndEnabled());
    other->SetActive(true);
    EXPECT_TRUE(sleeper->isActiveAndEnabled());
    // A sibling's answer inside the callbacks of a change to the whole object is already the new one.
    ASSERT_FALSE(w->seenBySibling.empty());
    // The entries stand for root off, root on with c still disabled, the move under other, other
    // on, self off, self on, then other off and on again around the sleeper. Switching c alone
    // adds nothing, as the watcher gets no callback from it.
    EXPECT_EQ(w->seenBySibling, (std::vector<bool>{false, false, false, true, false, true, false, true}));
}

TEST_F(Component, ReparentingUnderAnInactiveParentDisables) {
    auto* off = engine::GameObject::Create("off");
    off->SetActive(false);
    auto* go = engine::GameObject::Create("go");
    auto* c = go->AddComponent<Lifecycle>();
    go->transform().SetParent(&off->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(c->disables, 1);
}

TEST_F(Component, InvokeCallsOnceAfterTheDelayInGameTime) {
    auto* c = engine::GameObject::Create("a")->AddComponent<Lifecycle>();
    int calls = 0;
    c->Invoke("Ping", 0.5f, [&] { ++calls; });
    EXPECT_TRUE(c->IsInvoking("Ping"));
    // 29 frames of 1/60 s make 0.483 s, short of the 0.5 s delay. The 60 frames at time scale 0
    // add nothing, so the single frame after them is the thirtieth that counts and reaches 0.5 s.
    eng.Run(29, dt);
    EXPECT_EQ(calls, 0);
    engine::Time::setTimeScale(0);
    eng.Run(60, dt);
    EXPECT_EQ(calls, 0);
    engine::Time::setTimeScale(1);
    eng.Run(1, dt);
    EXPECT_EQ(calls, 1);
    eng.Run(60, dt);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(c->IsInvoking("Ping"));
}

TEST_F(Component, InvokeRepeatingUntilCancelledByName) {
    auto* c = engine::GameObject::Create("a")->AddComponent<Lifecycle>();
    int ticks = 0, others = 0;
    c->InvokeRepeating("Tick", 0.1f, 0.25f, [&] { ++ticks; });
    c->InvokeRepeating("Other", 0, 1, [&] { ++others; });
    eng.Run(60, dt);  // 1 s: ticks at 0.1, 0.35, 0.6, 0.85
    EXPECT_EQ(ticks, 4);
    c->CancelInvoke("Tick");
    EXPECT_FALSE(c->IsInvoking("Tick"));
    EXPECT_TRUE(c->IsInvoking("Other"));
    eng.Run(60, dt);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(others, 3);  // at 0, 1 and 2 s
    c->CancelInvoke();
    EXPECT_FALSE(c->IsInvoking("Other"));
}

TEST_F(Component, InvokesDieWithTheirComponent) {
    auto* c = engine::GameObject::Create("a")->AddComponent<Lifecycle>();
    int calls = 0;
    c->Invoke("Later", 0.1f, [&] { ++calls; });
    // The call would fall due after six frames of 1/60 s; thirty are run, so a call that survived
    // its component would show.
    engine::Destroy(&c->gameObject());
    eng.Run(30, dt);
    EXPECT_EQ(calls, 0);
}

}  // namespace
