/*
 * Checks that Instantiate runs a template's build function on a new root and lets Awake run only
 * when the whole tree stands. A missing template or a build that throws must still give an object,
 * plus one error line. The fixture keeps an Engine alive and stderr quiet during each test.
 */
#include "engine/core/Template.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

// Notes at Awake whether sibling was already set, which tells the test when Awake ran.
struct Wiring : engine::Component {
    Wiring* sibling = nullptr;
    bool siblingSetAtAwake = false;
    void Awake() override { siblingSetAtAwake = sibling != nullptr; }
};

class Template : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }
    engine::Engine eng;
};

TEST_F(Template, AwakeRunsOnceTheWholeTreeIsBuilt) {
    auto tpl = engine::MakeTemplate("Pair", [](engine::GameObject& root) {
        auto* a = root.AddComponent<Wiring>();
        auto* child = engine::GameObject::Create("child", &root.transform());
        auto* b = child->AddComponent<Wiring>();
        // The links are made after both AddComponent calls, so an Awake run inside either call
        // would see null and leave its flag false.
        a->sibling = b;
        b->sibling = a;
    });
    engine::GameObject* go = engine::Instantiate(tpl, engine::Vector3(1, 2, 0), engine::Vector3(0, 0, 90));
    EXPECT_EQ(go->name(), "Pair");
    EXPECT_TRUE(go->GetComponent<Wiring>()->siblingSetAtAwake);
    EXPECT_TRUE(go->transform().GetChild(0)->gameObject().GetComponent<Wiring>()->siblingSetAtAwake);
    EXPECT_EQ(go->transform().position(), engine::Vector3(1, 2, 0));
    EXPECT_NEAR(go->transform().eulerAngles().z, 90, 1e-3f);
}

TEST_F(Template, MissingOrFailingTemplatesGiveAnObjectAndALogLine) {
    engine::LogCapture log;
    engine::GameObject* none = engine::Instantiate(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Instantiate: the template is missing; an empty object was made"), 1);
    // The thrown int is not a std::exception, so there is no what() text to log and a handler for
    // std::exception alone would miss it.
    engine::GameObject* bad = engine::Instantiate(engine::MakeTemplate("Bad", [](engine::GameObject&) { throw 3; }));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "Instantiate 'Bad' failed"), 1);
    struct Wakes : engine::Component {
        bool awake = false;
        void Awake() override { awake = true; }
    };
    EXPECT_TRUE(engine::GameObject::Create("after")->AddComponent<Wakes>()->awake);
}

}  // namespace
