/*
 * Exercises scene loading through a fixture that owns an Engine and registers two builders, each
 * counting its runs in built. The static SceneManager calls act on that engine. A load asked for
 * between frames has taken effect when the call returns, one asked for inside Update waits until
 * the frame ends, and an asynchronous one advances as frames are stepped.
 */
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

// Of the two registered scenes only "One" adds this component, so finding it shows that the
// scene's object is alive.
struct Tagged : engine::Component {};

class SceneManager : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        eng.scenes().Register("One", [this] {
            ++built["One"];
            engine::GameObject::Create("one-object")->AddComponent<Tagged>();
        });
        eng.scenes().Register("Two", [this] {
            ++built["Two"];
            engine::GameObject::Create("two-object");
        });
    }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }
    engine::Engine eng;
    std::map<std::string, int> built;
    const float dt = 1.0f / 60;
};

TEST_F(SceneManager, LoadSceneReplacesTheActiveSceneButKeepsPersistentObjects) {
    engine::SceneManager::LoadScene("One");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "One");
    auto* keeper = engine::GameObject::Create("keeper");
    auto* keptChild = engine::GameObject::Create("kept-child", &keeper->transform());
    engine::DontDestroyOnLoad(keptChild);  // moves the whole hierarchy
    // A raw pointer can't tell that its object was destroyed. A Ref tests false from then on, so
    // it can be checked after the switch.
    engine::Ref<engine::GameObject> keeperRef(keeper), childRef(keptChild);
    engine::Ref<Tagged> sceneBound(engine::FindObjectOfType<Tagged>());
    ASSERT_TRUE(sceneBound);

    engine::SceneManager::LoadScene("Two");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Two");
    EXPECT_FALSE(sceneBound);
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(childRef);
    EXPECT_EQ(keeper->scene(), &eng.scenes().persistent());
    EXPECT_EQ(keptChild->scene(), &eng.scenes().persistent());
}

TEST_F(SceneManager, LoadInsideAFrameHappensAtItsEnd) {
    struct Loader : engine::Component {
        bool sawOld = false;
        void Update() override {
            if (sawOld) return;
            engine::SceneManager::LoadScene("Two");
            // Read after the request on purpose: if "One" is still active here, the load was put
            // off. Once this is true, the early return above stops further requests.
            sawOld = engine::SceneManager::GetActiveScene().name() == "One";
        }
    };
    engine::SceneManager::LoadScene("One");
    auto* loader = engine::GameObject::Create("loader")->AddComponent<Loader>();
    // The loader must survive the switch to "Two", or reading sawOld after the step would touch a
    // destroyed component.
    engine::DontDestroyOnLoad(&loader->gameObject());
    eng.Step(dt);
    EXPECT_TRUE(loader->sawOld);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Two");
}

TEST_F(SceneManager, UnknownSceneIsLoggedAndNothingChanges) {
    engine::LogCapture log;
    engine::SceneManager::LoadScene("One");
    engine::SceneManager::LoadScene("Nowhere");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "One");
    EXPECT_EQ(
        log.count(engine::LogLevel::Error, "Scene 'Nowhere' couldn't be loaded because it has not been registered"), 1);
    // An unknown name still yields an operation, already done, so code that waits for isDone()
    // doesn't wait forever.
    auto op = engine::SceneManager::LoadSceneAsync("Nowhere");
    EXPECT_TRUE(op->isDone());
}

TEST_F(SceneManager, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    engine::SceneManager::LoadScene("One");
    auto op = engine::SceneManager::LoadSceneAsync("Two");
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.0f);
    // The next test finishes a load in three frames, so after thirty it is the flag that holds the
    // progress at 0.9, not a lack of time.
    eng.Run(30, dt);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "One");
    // The builder runs at activation, not while the load is being held.
    EXPECT_EQ(built["Two"], 0);
    op->allowSceneActivation = true;
    eng.Step(dt);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Two");
    EXPECT_EQ(built["Two"], 1);
}

TEST_F(SceneManager, AsyncLoadWithActivationAllowedCompletesOnItsOwn) {
    auto op = engine::SceneManager::LoadSceneAsync("One");
    eng.Run(3, dt);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(built["One"], 1);
    EXPECT_NE(engine::FindObjectOfType<Tagged>(), nullptr);
}

TEST_F(SceneManager, FailingBuilderIsLoggedAndLaterObjectsStillWake) {
    engine::LogCapture log;
    eng.scenes().Register("Broken", [] {
        engine::GameObject::Create("half-built");
        throw std::runtime_error("no art");
    });
    engine::SceneManager::LoadScene("Broken");
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Scene 'Broken' failed to build: no art"), 1);
    struct Wakes : engine::Component {
        bool awake = false;
        void Awake() override { awake = true; }
    };
    // No frame is stepped before this check, so Awake must run inside AddComponent. A hold on
    // waking left behind by the builder that threw would make it false.
    EXPECT_TRUE(engine::GameObject::Create("later")->AddComponent<Wakes>()->awake);
}

}  // namespace
