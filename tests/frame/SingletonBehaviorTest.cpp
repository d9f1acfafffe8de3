/*
 * Checks how SingletonBehavior's Instance() finds its object: an active component already in the
 * scenes is used, otherwise a host object is made, and later reads return the same one until it is
 * destroyed. The probe classes set up the situations that matter, such as surviving a scene load
 * or reading the accessor from Awake or OnDestroy. The fixture gives every test a fresh engine and
 * captures the log, so a found instance and a created one can be told apart by what was logged as
 * well as by name.
 */
#include "frame/SingletonBehavior.h"

#include <gtest/gtest.h>

namespace Quellora {
// Stand-ins for the game's managers: one that survives scene loads, one bound to its scene.
class ProbePersistentManager : public CustomUtils::SingletonBehavior<ProbePersistentManager> {
public:
    // Moves the host out of the scene it was made in. This helps only if Awake has run before the
    // next scene load.
    void Awake() override { engine::DontDestroyOnLoad(&gameObject()); }
    int value = 0;
};
class ProbeSceneManager : public CustomUtils::SingletonBehavior<ProbeSceneManager> {
public:
    int value = 0;
};
// Reads its own accessor while it is being made.
class ProbeSelfReader : public CustomUtils::SingletonBehavior<ProbeSelfReader> {
public:
    // Runs inside the outer Instance() call, before that call has returned a pointer to anyone.
    void Awake() override { seenInAwake = Instance(); }
    ProbeSelfReader* seenInAwake = nullptr;
};
// Reads a scene-bound manager on its way out, as a view might when its scene closes.
class ProbeLeaver : public engine::Component {
public:
    void OnDestroy() override { seen = ProbeSceneManager::Instance(); }
    static inline ProbeSceneManager* seen = nullptr;
};
// Counts its frames, so a host made at the wrong time shows up in the frame lists.
class ProbeTicker : public CustomUtils::SingletonBehavior<ProbeTicker> {
public:
    void Update() override { ++frames; }
    void OnDestroy() override { ++destroyed; }
    int frames = 0;
    // Static, since the instance is gone by the time the count is read. It also outlives the
    // engine, so a test must reset it before counting.
    static inline int destroyed = 0;
};
class ProbeTickerReader : public engine::Component {
public:
    // The result is dropped on purpose: the call alone makes a host while the scene is being torn
    // down.
    void OnDestroy() override { ProbeTicker::Instance(); }
};
}  // namespace Quellora

namespace {

using Quellora::ProbePersistentManager;
using Quellora::ProbeSceneManager;

// The double space before the dash belongs to the expected text, as the log is searched for this
// string as it stands.
const std::string kTooMany =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the scene "
    "might fix it.";
const std::string kUsing = "[Singleton] Using instance already created: ";

class SingletonBehavior : public ::testing::Test {
protected:
    // Scenes are registered as builder functions, so no manager exists until LoadScene runs one,
    // and loading WithManager twice builds two different objects.
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        eng.scenes().Register("Empty", [] {});
        eng.scenes().Register(
            "WithManager", [] { engine::GameObject::Create("SceneManagerObject")->AddComponent<ProbeSceneManager>(); });
    }
    // The echo switch is static, so it would stay off for later tests if it were not turned back
    // on.
    void TearDown() override { engine::Log::SetEchoToStderr(true); }
    // Declared before the log capture, so the engine is built first and destroyed last.
    engine::Engine eng;
    engine::LogCapture log;
};

TEST_F(SingletonBehavior, CreatesANamedHostWhenTheScenesHoldNone) {
    ProbeSceneManager* m = ProbeSceneManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().name(), "(singleton) Quellora::ProbeSceneManager");
    EXPECT_EQ(m->gameObject().components().size(), 1u);
    EXPECT_EQ(ProbeSceneManager::Instance(), m);
    EXPECT_EQ(log.entries().size(), 0u) << "creating one logs nothing";
}

TEST_F(SingletonBehavior, UsesThePlacedInstanceAndSaysSoOnce) {
    engine::SceneManager::LoadScene("WithManager");
    auto* placed = engine::FindObjectOfType<ProbeSceneManager>();
    EXPECT_EQ(ProbeSceneManager::Instance(), placed);
    // The second read hands back the held instance and logs nothing, which is why both counts
    // below stay at one.
    EXPECT_EQ(ProbeSceneManager::Instance(), placed);
    EXPECT_EQ(log.count(engine::LogLevel::Info, kUsing + "SceneManagerObject"), 1);
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST_F(SingletonBehavior, TwoPlacedInstancesLogAnErrorOnceAndUseTheFirst) {
    auto* first = engine::GameObject::Create("first")->AddComponent<ProbeSceneManager>();
    auto* second = engine::GameObject::Create("second")->AddComponent<ProbeSceneManager>();
    EXPECT_EQ(ProbeSceneManager::Instance(), first);
    EXPECT_EQ(ProbeSceneManager::Instance(), first);
    EXPECT_EQ(log.count(engine::LogLevel::Error, kTooMany), 1);
    // The error takes the place of the usual line about an existing instance; the two do not
    // appear together.
    EXPECT_EQ(log.countContaining(kUsing), 0);
    eng.Step(1.0f / 60);
    EXPECT_TRUE(engine::Ref<ProbeSceneManager>(second)) << "the extra one is left alone";
}

TEST_F(SingletonBehavior, InactiveInstancesAreNotFound) {
    auto* hidden = engine::GameObject::Create("hidden");
    hidden->AddComponent<ProbeSceneManager>();
    // The search skips inactive objects, so the accessor makes a host beside this one instead of
    // returning it.
    hidden->SetActive(false);
    ProbeSceneManager* m = ProbeSceneManager::Instance();
    EXPECT_NE(&m->gameObject(), hidden);
    EXPECT_EQ(m->gameObject().name(), "(singleton) Quellora::ProbeSceneManager");
}

TEST_F(SingletonBehavior, PersistentOneSurvivesASceneLoadSceneBoundOneIsFoundAfresh) {
    engine::SceneManager::LoadScene("WithManager");
    ProbePersistentManager* keeper = ProbePersistentManager::Instance();  // made by the accessor
    keeper->value = 7;
    ProbeSceneManager* before = ProbeSceneManager::Instance();
    before->value = 3;
    // The Ref turns false once its object is destroyed, while the raw pointer must not be read
    // after the next load.
    engine::Ref<ProbeSceneManager> beforeRef(before);

    // Loading the same scene again runs its builder anew: the old manager goes with its value of 3
    // and a new one arrives with 0.
    engine::SceneManager::LoadScene("WithManager");
    EXPECT_EQ(ProbePersistentManager::Instance(), keeper);
    EXPECT_EQ(keeper->value, 7);
    EXPECT_EQ(keeper->gameObject().scene(), &eng.scenes().persistent());
    EXPECT_FALSE(beforeRef);
    ProbeSceneManager* after = ProbeSceneManager::Instance();
    EXPECT_EQ(after, engine::FindObjectOfType<ProbeSceneManager>());
    EXPECT_EQ(after->value, 0);
    // One line for each lookup that found a placed object, before and after the reload.
    EXPECT_EQ(log.count(engine::LogLevel::Info, kUsing + "SceneManagerObject"), 2);

    engine::SceneManager::LoadScene("Empty");
    ProbeSceneManager* made = ProbeSceneManager::Instance();
    EXPECT_EQ(made->gameObject().name(), "(singleton) Quellora::ProbeSceneManager");
}

TEST_F(SingletonBehavior, DestroyedInstanceIsReplaced) {
    ProbeSceneManager* m = ProbeSceneManager::Instance();
    engine::Destroy(&m->gameObject());
    // The frame lets the destruction take effect; the accessor must then notice that its held
    // instance is gone.
    eng.Step(1.0f / 60);
    ProbeSceneManager* fresh = ProbeSceneManager::Instance();
    ASSERT_NE(fresh, nullptr);
    // Comparing pointers would prove little, as a freed address can be used again. The count shows
    // that one live instance exists.
    EXPECT_EQ(engine::FindObjectsOfType<ProbeSceneManager>().size(), 1u);
}

TEST_F(SingletonBehavior, ReadingItsOwnAccessorWhileBeingMadeDoesNotBlock) {
    Quellora::ProbeSelfReader* r = Quellora::ProbeSelfReader::Instance();
    EXPECT_EQ(r->seenInAwake, r);
    EXPECT_EQ(engine::FindObjectsOfType<Quellora::ProbeSelfReader>().size(), 1u);
}

TEST_F(SingletonBehavior, AccessDuringASceneChangeGoesWithTheOldScene) {
    eng.scenes().Register("Leaving", [] {
        engine::GameObject::Create("leaver")->AddComponent<Quellora::ProbeLeaver>();
        engine::GameObject::Create("ticker reader")->AddComponent<Quellora::ProbeTickerReader>();
    });
    engine::SceneManager::LoadScene("Leaving");
    Quellora::ProbeTicker::destroyed = 0;
    // Closing the old scene runs both readers' OnDestroy, and each calls an accessor that has to
    // make a host in the middle of the teardown.
    engine::SceneManager::LoadScene("WithManager");
    // Made while the old scene was torn down: torn down with it, not left behind.
    EXPECT_EQ(Quellora::ProbeTicker::destroyed, 1);
    EXPECT_TRUE(engine::FindObjectsOfType<Quellora::ProbeTicker>().empty());
    eng.Run(3, 1.0f / 60);
    ProbeSceneManager* now = ProbeSceneManager::Instance();
    EXPECT_EQ(now->gameObject().name(), "SceneManagerObject") << "the new scene's instance is found afresh";
    // The manager made for ProbeLeaver is gone too, so the placed one stands alone.
    EXPECT_EQ(engine::FindObjectsOfType<ProbeSceneManager>().size(), 1u);
}

TEST_F(SingletonBehavior, MadeWhileASceneIsBuiltItWakesAtOnce) {
    bool persistentAtOnce = false;
    eng.scenes().Register("AsksWhileBuilding", [&] {
        engine::GameObject::Create("placed")->AddComponent<ProbeSceneManager>();
        ProbePersistentManager* m = ProbePersistentManager::Instance();
        // Sampled inside the builder: a check after the load could not tell an immediate Awake
        // from one put off until the scene was built.
        persistentAtOnce = m->gameObject().scene() == &eng.scenes().persistent();
    });
    engine::SceneManager::LoadScene("AsksWhileBuilding");
    EXPECT_TRUE(persistentAtOnce) << "its Awake ran inside the accessor";
    // A manager still belonging to the scene that asked for it would be destroyed by this load.
    engine::SceneManager::LoadScene("Empty");
    EXPECT_EQ(engine::FindObjectsOfType<ProbePersistentManager>().size(), 1u);
}

}  // namespace
