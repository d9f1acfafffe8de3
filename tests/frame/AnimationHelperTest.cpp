/*
 * Checks the tweens, delays, frame counts and sprite fades that CustomUtils::AnimationHelper runs
 * on engine time. The fixture builds an engine with one helper and one host; a test starts work
 * through static calls, steps the engine by fixed frames and reads what the callbacks recorded.
 * Starting a tween already delivers its first value, so after n frames a running tween has given n
 * + 1 values. Work stops with the component that carries it, which for tweens without a host is
 * the helper. Misuse is expected to show up in the captured log, not as an exception.
 */
#include "frame/AnimationHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"

namespace {

using CustomUtils::AnimationCurveType;

// Has no behaviour of its own; it is a carrier whose enabled state, active state and lifetime can
// be changed apart from the helper's.
struct Host : engine::Component {};

// Inside the tests the bare name means this fixture, so the class under test has to be written
// with its namespace.
class AnimationHelper : public ::testing::Test {
protected:
    void SetUp() override {
        // Several tests provoke errors on purpose. They check them through the log capture, which
        // works with the echo off.
        engine::Log::SetEchoToStderr(false);
        // Added before a static call can ask for the instance, so the tests work with this helper
        // and not with one made on demand.
        helper = engine::GameObject::Create("Helpers")->AddComponent<CustomUtils::AnimationHelper>();
        host = engine::GameObject::Create("host")->AddComponent<Host>();
    }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }
    int frame() const { return engine::Time::frameCount(); }
    engine::Engine eng;
    engine::LogCapture log;
    CustomUtils::AnimationHelper* helper = nullptr;
    Host* host = nullptr;
    // Frame counts in the tests rest on this step: 15 frames are 0.25 s and 60 are one second.
    const float dt = 1.0f / 60;
};

// Records which frame each callback came in.
struct Recorder {
    // Runs parallel to frames. Entry 0 comes from inside the starting call, so entry i belongs to
    // the i-th frame after it.
    std::vector<float> values;
    std::vector<int> frames;
    int completedFrame = -1;
    int completions = 0;
    CustomUtils::AnimationHelper::LerpAction action() {
        // Holds a plain pointer to the recorder, which must stay alive and in place for as long as
        // the tween can still be stepped.
        return [this](float v) {
            values.push_back(v);
            frames.push_back(engine::Time::frameCount());
        };
    }
    CustomUtils::AnimationHelper::Completion done() {
        return [this] {
            ++completions;
            completedFrame = engine::Time::frameCount();
        };
    }
};

TEST_F(AnimationHelper, TweenCallsBackEveryFrameFromZeroToJustPastOne) {
    // A straight line past 1 shows the raw progress.
    const engine::AnimationCurve raw = engine::AnimationCurve::Linear(0, 0, 2, 2);
    Recorder r;
    const int start = frame();
    auto h = CustomUtils::AnimationHelper::lerpMe(nullptr, 1.5f, raw, r.action(), r.done());
    EXPECT_TRUE(h.running());
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_EQ(r.values[0], 0.0f) << "first call in the starting frame";
    eng.Run(100, dt);
    // Frame 90 lands on exactly 1, which is not past the end; frame 91 is.
    ASSERT_EQ(r.values.size(), 92u);
    for (size_t i = 1; i < r.values.size(); ++i) {
        ASSERT_EQ(r.frames[i], start + static_cast<int>(i));
        ASSERT_GT(r.values[i], r.values[i - 1]);
    }
    EXPECT_LE(r.values[90], 1.0f);
    EXPECT_GT(r.values.back(), 1.0f);
    // One frame adds dt / 1.5, about 0.0111, so the last value is near 91 / 90 = 1.0111, below the
    // bound of 1.025.
    EXPECT_LT(r.values.back(), 1.0f + 1.5f * dt);
    EXPECT_EQ(r.completions, 1);
    // The value past 1 and the completion do not share a frame: the completion follows one frame
    // later.
    EXPECT_EQ(r.completedFrame, r.frames.back() + 1);
    EXPECT_FALSE(h.running());
}

TEST_F(AnimationHelper, DefaultTweenEasesFromZeroToOne) {
    Recorder r;
    CustomUtils::AnimationHelper::lerpMe(1.0f, r.action(), r.done());
    eng.Run(70, dt);
    ASSERT_GT(r.values.size(), 60u);
    EXPECT_EQ(r.values.front(), 0.0f);
    // The last progress lies beyond 1, but the default curve holds its end value there, so the
    // animated thing lands exactly on its target.
    EXPECT_EQ(r.values.back(), 1.0f);
    EXPECT_NEAR(r.values[30], 0.5f, 1e-4f) << "halfway on a symmetric ease";
    EXPECT_LT(r.values[6], 0.1f * 0.5f) << "slow start";
    EXPECT_EQ(r.completions, 1);
}

TEST_F(AnimationHelper, FormsPickTheirCurve) {
    // Constant curves serve as labels: the value delivered inside the starting call tells which
    // curve a form used.
    helper->linear = engine::AnimationCurve::Constant(0, 1, 10);
    helper->easeInEaseOut = engine::AnimationCurve::Constant(0, 1, 20);
    std::vector<float> seen;
    auto last = [&](float v) { seen.push_back(v); };
    // Of these forms only the one with a host and no completion argument takes the linear curve.
    // Passing nullptr as the completion is enough to switch to easeInEaseOut.
    CustomUtils::AnimationHelper::lerpMe(host, 1, last);
    CustomUtils::AnimationHelper::lerpMe(host, 1, last, nullptr);
    CustomUtils::AnimationHelper::lerpMe(1, last);
    CustomUtils::AnimationHelper::lerpMe(1, last, nullptr);
    CustomUtils::AnimationHelper::lerpMe(host, 1, last, nullptr, engine::AnimationCurve::Constant(0, 1, 30));
    CustomUtils::AnimationHelper::lerpMe(host, 1, engine::AnimationCurve::Constant(0, 1, 40), last, nullptr);
    EXPECT_EQ(seen, (std::vector<float>{10, 20, 20, 20, 30, 40}));
}

TEST_F(AnimationHelper, ZeroLengthTweenEndsInsideTheCall) {
    Recorder r;
    auto h = CustomUtils::AnimationHelper::lerpMe(0.0f, r.action(), r.done());
    // The single value is the end value, so even a tween without length leaves its target in the
    // final state.
    EXPECT_EQ(r.values, (std::vector<float>{1.0f}));
    EXPECT_EQ(r.completions, 1);
    EXPECT_FALSE(h.running());
    eng.Run(3, dt);
    EXPECT_EQ(r.values.size(), 1u);
}

TEST_F(AnimationHelper, NegativeLengthIsLoggedAndEndsAtOnce) {
    // None of these would ever reach the end of the tween.
    for (float bad : {-2.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        Recorder r;
        // Cleared for each duration, or the message of the previous one would satisfy the check
        // below.
        log.clear();
        CustomUtils::AnimationHelper::lerpMe(bad, r.action(), r.done());
        EXPECT_EQ(r.completions, 1) << bad;
        EXPECT_TRUE(log.contains("lerpMe: a duration of")) << bad;
    }
}

TEST_F(AnimationHelper, TweenHostedByTheCallerDiesWithIt) {
    Recorder onHost, onHelper;
    CustomUtils::AnimationHelper::lerpMe(host, 1.0f, onHost.action(), onHost.done());
    CustomUtils::AnimationHelper::lerpMe(1.0f, onHelper.action(), onHelper.done());
    eng.Run(5, dt);
    engine::Destroy(&host->gameObject());
    eng.Run(80, dt);
    // One value from the starting call and five from the frames before the destruction.
    EXPECT_EQ(onHost.values.size(), 6u) << "no call back once the host is destroyed";
    EXPECT_EQ(onHost.completions, 0);
    EXPECT_EQ(onHelper.completions, 1) << "tweens on the helper outlive the objects they animate";
}

TEST_F(AnimationHelper, DeactivatedHostStopsItsTween) {
    Recorder r;
    CustomUtils::AnimationHelper::lerpMe(host, 1.0f, r.action(), r.done());
    eng.Run(2, dt);
    // Switching off and on again between two frames is enough: the tween is dropped, not
    // suspended. It keeps the 1 + 2 values it had.
    host->gameObject().SetActive(false);
    host->gameObject().SetActive(true);
    eng.Run(80, dt);
    EXPECT_EQ(r.values.size(), 3u);
    EXPECT_EQ(r.completions, 0);
}

TEST_F(AnimationHelper, InactiveOrDisabledHostFallsBackToTheHelper) {
    Recorder a, b;
    // The host's state counts at the moment of the call. The first tween starts while the
    // component is disabled, the second while its object is inactive, and the object stays
    // inactive for the whole run.
    host->setEnabled(false);
    CustomUtils::AnimationHelper::lerpMe(host, 0.5f, a.action(), a.done());
    host->setEnabled(true);
    host->gameObject().SetActive(false);
    CustomUtils::AnimationHelper::lerpMe(host, 0.5f, b.action(), b.done());
    eng.Run(40, dt);
    EXPECT_EQ(a.completions, 1);
    EXPECT_EQ(b.completions, 1);
}

TEST_F(AnimationHelper, PauseHaltsTweensAndDelaysAndResumeContinues) {
    Recorder tween;
    int delayed = 0;
    CustomUtils::AnimationHelper::lerpMe(nullptr, 1.0f, engine::AnimationCurve::Linear(0, 0, 2, 2), tween.action(),
                                         tween.done());
    CustomUtils::AnimationHelper::playAfterDelay(host, 0.5f, [&] { ++delayed; });
    eng.Run(15, dt);
    const float at = tween.values.back();
    // Frames go on being stepped at scale 0 but add no game time, so 300 of them must move neither
    // the tween nor the delay.
    engine::Time::setTimeScale(0);
    eng.Run(300, dt);
    EXPECT_EQ(tween.values.back(), at) << "the progress stands still";
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(tween.completions, 0);
    engine::Time::setTimeScale(1);
    eng.Run(15, dt);  // 0.5 s of game time in all
    EXPECT_EQ(delayed, 1);
    EXPECT_NEAR(tween.values.back(), 0.5f, 1e-4f);
    // Brings the unpaused frames to 77. A one-second tween needs about 62: 60 to reach 1, one to
    // pass it and one for the completion.
    eng.Run(47, dt);
    EXPECT_EQ(tween.completions, 1);
}

TEST_F(AnimationHelper, DelayOfAThousandthCallsAtOnceLongerWaits) {
    int now = 0, later = 0;
    auto h1 = CustomUtils::AnimationHelper::playAfterDelay(host, 0.001f, [&] { ++now; });
    EXPECT_EQ(now, 1);
    EXPECT_FALSE(h1.running());
    // Shorter than a frame of 0.0167 s, yet above the threshold, so it waits for the next step
    // instead of being called at once.
    auto h2 = CustomUtils::AnimationHelper::playAfterDelay(host, 0.002f, [&] { ++later; });
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(h2.running());
    eng.Step(dt);
    EXPECT_EQ(later, 1);

    int quarter = 0;
    CustomUtils::AnimationHelper::playAfterDelay(host, 0.25f, [&] { ++quarter; });
    // 14 frames are 0.233 s, just short of the delay; the fifteenth reaches 0.25 s.
    eng.Run(14, dt);
    EXPECT_EQ(quarter, 0);
    eng.Run(1, dt);
    EXPECT_EQ(quarter, 1);
}

TEST_F(AnimationHelper, DelayWithoutHostOrCompletionIsLogged) {
    int calls = 0;
    // A missing host is logged but the call is still made after the delay, unlike in
    // playOnNextFrame, where nothing is called.
    CustomUtils::AnimationHelper::playAfterDelay(nullptr, 0.1f, [&] { ++calls; });
    EXPECT_TRUE(log.contains("playAfterDelay: no host given"));
    eng.Run(10, dt);
    EXPECT_EQ(calls, 1);
    auto h = CustomUtils::AnimationHelper::playAfterDelay(host, 0.1f, nullptr);
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(log.contains("playAfterDelay: no completion given"));
    // With no delay the callback runs inside this call, so its exception would end the test here
    // if it were not caught and logged.
    CustomUtils::AnimationHelper::playAfterDelay(host, 0, [] { throw std::runtime_error("x"); });
    EXPECT_TRUE(log.contains("playAfterDelay: the callback failed: x"));
}

TEST_F(AnimationHelper, FramesAreCountedFromTheStart) {
    int fired = -1;
    const int start = frame();
    // The starting frame is not counted: a count of 3 fires in frame start + 3.
    CustomUtils::AnimationHelper::playAfterFrames(host, 3, [&] { fired = frame(); });
    eng.Run(2, dt);
    EXPECT_EQ(fired, -1);
    eng.Run(1, dt);
    EXPECT_EQ(fired, start + 3);

    int zero = 0, negative = 0;
    // Zero and negative counts leave nothing to wait for, so the callback runs before the call
    // returns.
    auto h = CustomUtils::AnimationHelper::playAfterFrames(host, 0, [&] { ++zero; });
    CustomUtils::AnimationHelper::playAfterFrames(host, -4, [&] { ++negative; });
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(negative, 1);
    EXPECT_FALSE(h.running());

    int next = -1;
    const int now = frame();
    CustomUtils::AnimationHelper::playOnNextFrame(host, [&] { next = frame(); });
    EXPECT_EQ(next, -1);
    eng.Step(dt);
    EXPECT_EQ(next, now + 1);
}

TEST_F(AnimationHelper, FrameCallsOnAnInactiveHostDoNothing) {
    int calls = 0;
    // Frame calls do not fall back to the helper as tweens do. Even a count of 0 is dropped, and
    // activating the host afterwards does not bring the calls back.
    host->gameObject().SetActive(false);
    auto a = CustomUtils::AnimationHelper::playOnNextFrame(host, [&] { ++calls; });
    auto b = CustomUtils::AnimationHelper::playAfterFrames(host, 0, [&] { ++calls; });
    host->gameObject().SetActive(true);
    eng.Run(3, dt);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(a.running());
    EXPECT_FALSE(b.running());
    CustomUtils::AnimationHelper::playOnNextFrame(nullptr, [&] { ++calls; });
    CustomUtils::AnimationHelper::playAfterFrames(host, 2, nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "playOnNextFrame: no host given; nothing will be called"), 1);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "playAfterFrames: no completion given; nothing will be called"), 1);
}

TEST_F(AnimationHelper, UnknownCurveTypeGivesEaseInEaseOut) {
    // Values outside 0 to 6 take the fallback. Addresses are compared, so the helper's own curve
    // must be returned and not an equal copy.
    for (int raw : {7, -1, 1000})
        EXPECT_EQ(&helper->curveWithType(static_cast<AnimationCurveType>(raw)), &helper->easeInEaseOut);
    EXPECT_EQ(&helper->curveWithType(AnimationCurveType::linear), &helper->linear);
    EXPECT_EQ(&helper->curveWithType(AnimationCurveType::easeIn), &helper->easeIn);
    EXPECT_EQ(&helper->curveWithType(AnimationCurveType::easeOut), &helper->easeOut);
    EXPECT_EQ(&helper->curveWithType(AnimationCurveType::ring), &helper->ring);
    EXPECT_EQ(&helper->curveWithType(AnimationCurveType::bounce), &helper->bounce);
    EXPECT_EQ(&helper->curveWithType(AnimationCurveType::overshoot), &helper->overshoot);
}

TEST_F(AnimationHelper, DefaultCurvesRunFromZeroToOne) {
    for (int t = 0; t <= 6; ++t) {
        const auto& c = helper->curveWithType(static_cast<AnimationCurveType>(t));
        EXPECT_NEAR(c.Evaluate(0), 0.0f, 1e-6f) << t;
        EXPECT_NEAR(c.Evaluate(1), 1.0f, 1e-6f) << t;
    }
    EXPECT_LT(helper->easeIn.Evaluate(0.5f), 0.5f);
    EXPECT_GT(helper->easeOut.Evaluate(0.5f), 0.5f);
    EXPECT_GT(helper->overshoot.Evaluate(0.7f), 1.0f);
    // The bounce touches 1 at each impact and dips in between.
    EXPECT_NEAR(helper->bounce.Evaluate(1 / 2.75f), 1.0f, 1e-5f);
    // Impacts lie at 1, 2 and 2.5 over 2.75. The dips are lowest halfway between them, at 1.5 and
    // 2.25 over 2.75.
    EXPECT_NEAR(helper->bounce.Evaluate(1.5f / 2.75f), 0.75f, 1e-5f);
    EXPECT_NEAR(helper->bounce.Evaluate(2.25f / 2.75f), 0.9375f, 1e-5f);
    float prev = -1;
    for (float p = 0; p <= 1; p += 0.01f) {
        const float v = helper->easeInEaseOut.Evaluate(p);
        ASSERT_GE(v, prev);
        prev = v;
    }
}

TEST_F(AnimationHelper, OneMadeOnDemandStillHasItsCurves) {
    engine::Destroy(&helper->gameObject());
    // Lets the destruction take effect, so that Instance() has to build a new helper.
    eng.Step(dt);
    CustomUtils::AnimationHelper* made = CustomUtils::AnimationHelper::Instance();
    EXPECT_EQ(made->gameObject().name(), "(singleton) CustomUtils::AnimationHelper");
    EXPECT_EQ(made->easeInEaseOut.Evaluate(1), 1.0f);
    Recorder r;
    CustomUtils::AnimationHelper::lerpMe(0.5f, r.action(), r.done());
    eng.Run(40, dt);
    EXPECT_EQ(r.values.back(), 1.0f);
}

TEST_F(AnimationHelper, ADuplicateRemovesItsOwnObject) {
    auto* second = engine::GameObject::Create("Second")->AddComponent<CustomUtils::AnimationHelper>();
    // A Ref turns false once its object is gone, so it can be tested after the step where a raw
    // pointer could not.
    engine::Ref<engine::GameObject> firstObj(&helper->gameObject()), secondObj(&second->gameObject());
    eng.Step(dt);
    EXPECT_TRUE(firstObj);
    EXPECT_FALSE(secondObj);
    EXPECT_EQ(CustomUtils::AnimationHelper::Instance(), helper);
}

TEST_F(AnimationHelper, OfTwoPlacedInOneSceneTheFirstStays) {
    eng.scenes().Register("Two helpers", [] {
        engine::GameObject::Create("A")->AddComponent<CustomUtils::AnimationHelper>();
        engine::GameObject::Create("B")->AddComponent<CustomUtils::AnimationHelper>();
    });
    // The fixture's helper goes with the old scene, which leaves A and B to compete only with each
    // other.
    engine::SceneManager::LoadScene("Two helpers");
    eng.Step(dt);
    auto all = engine::FindObjectsOfType<CustomUtils::AnimationHelper>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->gameObject().name(), "A");
}

TEST_F(AnimationHelper, HelperIsBoundToItsScene) {
    eng.scenes().Register("Next", [] {});
    engine::Ref<CustomUtils::AnimationHelper> old(helper);
    engine::SceneManager::LoadScene("Next");
    // Checked without a step in between: the old helper must be gone as soon as LoadScene returns.
    EXPECT_FALSE(old);
}

TEST_F(AnimationHelper, LerpNoClampExtrapolates) {
    // 2 + (4 - 2) * 1.5 = 5, and with -0.5 the same formula gives 1, below the start value.
    EXPECT_FLOAT_EQ(CustomUtils::AnimationHelper::lerpNoClamp(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(CustomUtils::AnimationHelper::lerpNoClamp(2.0f, 4.0f, -0.5f), 1.0f);
    const engine::Vector3 v =
        CustomUtils::AnimationHelper::lerpNoClamp(engine::Vector3(0, 1, 2), engine::Vector3(2, 3, 4), 2.0f);
    EXPECT_EQ(v, engine::Vector3(4, 5, 6));
}

TEST_F(AnimationHelper, EffectPlaysThenHidesItsObject) {
    auto* fx = engine::GameObject::Create("fx");
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    // With this off, emission has to come from playThenDeactivate and not from the object being
    // activated.
    ps->playOnAwake = false;
    ps->duration = 0.5f;
    fx->SetActive(false);
    // The object is hidden after the system's duration plus the extra time, 0.5 + 0.25 = 0.75 s,
    // which is 45 frames.
    CustomUtils::AnimationHelper::playThenDeactivate(ps, 0.25f);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_TRUE(ps->isEmitting());
    eng.Run(44, dt);  // 0.733 s
    EXPECT_TRUE(fx->activeSelf());
    eng.Run(1, dt);  // 0.75 s
    EXPECT_FALSE(fx->activeSelf());

    // Gone before its time: nothing to hide, nothing breaks.
    auto* fx2 = engine::GameObject::Create("fx2");
    auto* ps2 = fx2->AddComponent<engine::ParticleSystem>();
    CustomUtils::AnimationHelper::playThenDeactivate(ps2);
    engine::Destroy(fx2);
    eng.Run(90, dt);
    CustomUtils::AnimationHelper::playThenDeactivate(nullptr);
    EXPECT_TRUE(log.contains("playThenDeactivate: no particle system given"));
}

// Starts a fade from its Update, as the game's cuts do, with the tween that fades
// used to be beside it writing the same formula into `reference`.
struct Fader : engine::Component {
    engine::SpriteRenderer* sprite = nullptr;
    float length = 0;
    int startFrame = 0;
    engine::Color reference;
    void Update() override {
        // Both tweens start in this one frame, from the same Update, so they see the same frame
        // times and can be compared exactly.
        if (engine::Time::frameCount() != startFrame) return;
        // Read before fadeOut begins to change the sprite, so the reference starts from the
        // untouched colour.
        const engine::Color start = sprite->color();
        reference = start;
        // The tween outlives a fader destroyed midway, so it holds it weakly.
        engine::Ref<Fader> self(this);
        CustomUtils::AnimationHelper::lerpMe(length, [self, start](float p) {
            if (Fader* f = self.get())
                f->reference = engine::Color(start.r, start.g, start.b, 1 - engine::math::SmoothStep01(p));
        });
        CustomUtils::AnimationHelper::fadeOut(sprite, length);
    }
};

TEST_F(AnimationHelper, FadesStepFrameByFrameAsTheirOwnTweenWouldAndEndWithTheirSprite) {
    struct Case {
        float length;
        int startIn;  // frames from now
        bool destroyMidway;
    };
    // The third fade begins in the second step and loses its sprite after step n = 30, roughly 29
    // / 60 of the way through. The last one begins while others are still running.
    const Case cases[] = {{0.5f, 1, false}, {0.3f, 4, false}, {1.0f, 2, true}, {0.25f, 20, false}};
    std::vector<Fader*> faders;
    for (const Case& c : cases) {
        auto* go = engine::GameObject::Create("sprite");
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->setColor(engine::Color(0.2f, 0.4f, 0.6f, 1));
        auto* f = go->AddComponent<Fader>();
        f->sprite = sr;
        f->length = c.length;
        f->startFrame = frame() + c.startIn;
        f->reference = sr->color();
        faders.push_back(f);
    }
    for (int n = 0; n < 80; ++n) {
        eng.Step(dt);
        if (n == 30) engine::Destroy(&faders[2]->gameObject());
        for (size_t i = 0; i < faders.size(); ++i) {
            // Must come before the pointers are used, because this fader and its sprite are
            // destroyed from step 30 on.
            if (cases[i].destroyMidway && n >= 30) continue;
            const engine::Color a = faders[i]->sprite->color(), b = faders[i]->reference;
            ASSERT_EQ(a.a, b.a) << "fade " << i << " in frame " << n;
            ASSERT_EQ(a.r, b.r);
            ASSERT_EQ(a.b, b.b);
        }
        // Asked a run at a time (as a flock of sprites asks), fades begun apart, and a key
        // that is none, answer as asked one at a time.
        std::vector<uint32_t> keys{100000};
        // A key is taken only while the helper tints the sprite. The insert position stays below
        // the size, so 100000 remains last while the others change order: with only faders 1 and 2
        // tinted, the keys become [k1, 100000] and then [k2, k1, 100000].
        for (size_t i = 0; i < faders.size(); ++i)
            if (!(cases[i].destroyMidway && n >= 30) && faders[i]->sprite->tintSource() == helper)
                keys.insert(keys.begin() + static_cast<long>(i % keys.size()), faders[i]->sprite->tintKey());
        std::vector<engine::Color> answers(keys.size());
        std::vector<uint64_t> stamps(keys.size());
        helper->tintsOf(keys.data(), keys.size(), answers.data(), stamps.data());
        for (size_t k = 0; k < keys.size(); ++k) {
            engine::Color one;
            uint64_t when = 0;
            const bool given = helper->tintOf(keys[k], one, when);
            // A stamp of 0 marks a key without an answer; its colour is not compared.
            ASSERT_EQ(stamps[k], given ? when : 0) << "key " << keys[k] << " in frame " << n;
            if (given) {
                ASSERT_EQ(answers[k], one) << "key " << keys[k] << " in frame " << n;
            }
        }
    }
    EXPECT_EQ(faders[0]->sprite->color().a, 0.0f) << "faded out";
    EXPECT_EQ(helper->fadeCount(), 0u) << "finished fades and the destroyed sprite's leave the list";
}

TEST_F(AnimationHelper, FadesStopWithADeactivatedHelperAndLaterOnesRunAgain) {
    auto* a = engine::GameObject::Create("a")->AddComponent<engine::SpriteRenderer>();
    auto* b = engine::GameObject::Create("b")->AddComponent<engine::SpriteRenderer>();
    CustomUtils::AnimationHelper::fadeOut(a, 0.5f);
    eng.Run(5, dt);
    const float held = a->color().a;
    EXPECT_LT(held, 1.0f);
    // Deactivation drops the running fade for good. The sprite keeps the alpha it had reached, and
    // activating the helper again does not resume it.
    helper->gameObject().SetActive(false);
    helper->gameObject().SetActive(true);
    eng.Run(5, dt);
    EXPECT_EQ(a->color().a, held) << "its tween would have stopped with the helper";
    CustomUtils::AnimationHelper::fadeOut(b, 0.5f);
    // Only the new fade is listed, so the stopped one has left the list.
    EXPECT_EQ(helper->fadeCount(), 1u);
    eng.Run(40, dt);
    EXPECT_EQ(b->color().a, 0.0f);
    EXPECT_EQ(a->color().a, held);
}

// Pins the raw numbers, because the tests above reach the curves by casting plain integers.
TEST_F(AnimationHelper, EnumValues) {
    EXPECT_EQ(static_cast<int32_t>(AnimationCurveType::linear), 0);
    EXPECT_EQ(static_cast<int32_t>(AnimationCurveType::ring), 4);
    EXPECT_EQ(static_cast<int32_t>(AnimationCurveType::bounce), 5);
    EXPECT_EQ(static_cast<int32_t>(AnimationCurveType::overshoot), 6);
}

}  // namespace
