/*
 * Checks the small animated widgets: punches, the spinner, the screen fade and the landing stars.
 * Objects with settings that matter at activation are built inactive, configured and then shown,
 * because being shown is what starts their animation. After that the tests step frames at 60 a
 * second and read scale, angle or alpha partway and at the end.
 */
#include "screens/Widgets.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/PlayFixture.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Tween.h"
#include "screens/ResultPopups.h"

using namespace Quellora;
using testing_support::PlayFixture;

namespace {
int Punches(engine::GameObject& go) {
    int n = 0;
    // A tween that has ended may still be attached, so only the unfinished ones count as punches.
    for (auto* t : go.GetComponents<engine::ui::PunchScaleTween>()) n += !t->finished();
    return n;
}
}  // namespace

TEST(PunchMeBehaviour, PunchesWhenShownAndOnlyOnceWithoutAnInterval) {
    PlayFixture f;
    auto* go = engine::GameObject::Create("Element");
    // Inactive while the component is added, so its punchTime is in place before the first
    // activation starts a punch.
    go->SetActive(false);
    auto* punch = go->AddComponent<PunchMeBehaviour>();
    punch->punchTime = 0.5f;
    go->SetActive(true);
    EXPECT_EQ(Punches(*go), 1);
    f.Step(5);
    EXPECT_NE(go->transform().localScale().x, 1) << "mid-punch";
    f.RunSeconds(2);
    EXPECT_EQ(Punches(*go), 0);
    EXPECT_EQ(go->transform().localScale(), engine::Vector3(1, 1, 1));
}

TEST(PunchMeBehaviour, HidingMidPunchRestoresTheScaleAndOneRepeatCycleSurvivesReshowing) {
    PlayFixture f;
    auto* go = engine::GameObject::Create("Element");
    go->SetActive(false);
    auto* punch = go->AddComponent<PunchMeBehaviour>();
    punch->punchTime = 0.05f;
    punch->repeatInterval = 1;
    go->SetActive(true);
    // Two frames are about 0.033 s, less than the punchTime of 0.05, so hiding now interrupts a
    // running punch.
    f.Step(2);
    ASSERT_NE(go->transform().localScale().x, 1) << "mid-punch";
    go->SetActive(false);
    EXPECT_EQ(go->transform().localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(Punches(*go), 0);
    // Shown and hidden at different moments: a cycle left running would punch out of step.
    for (int i = 0; i < 3; ++i) {
        go->SetActive(true);
        f.Step(2);
        EXPECT_NE(go->transform().localScale().x, 1) << "mid-punch";
        f.Step(20);
        go->SetActive(false);
        EXPECT_EQ(go->transform().localScale(), engine::Vector3(1, 1, 1));
    }
    go->SetActive(true);
    int started = 0;
    // Count punch starts over 3.5 s: one at once, then one a second.
    bool was = Punches(*go) > 0;
    started += was;
    // 210 frames are 3.5 s, which leaves room for starts at about 0, 1, 2 and 3 s: four in all. A
    // second cycle left over from the earlier showings would add to that.
    for (int frame = 0; frame < 210; ++frame) {
        f.Step();
        const bool now = Punches(*go) > 0;
        // Counts only the change from no punch to a punch, so one that lasts several frames is
        // counted once.
        started += now && !was;
        was = now;
    }
    EXPECT_EQ(started, 4);
}

TEST(PunchButton, PunchesOnClickBesideTheButtonsOwnPress) {
    PlayFixture f;
    auto* go = engine::GameObject::Create("Button");
    auto* button = go->AddComponent<engine::ui::Button>();
    int pressed = 0;
    button->onClick.AddListener([&] { ++pressed; });
    auto* punch = go->AddComponent<PunchButton>();
    punch->punchX = 0.3f;
    f.Step();
    button->onClick.Invoke();
    EXPECT_EQ(pressed, 1);
    ASSERT_EQ(Punches(*go), 1);
    auto* tween = go->GetComponent<engine::ui::PunchScaleTween>();
    EXPECT_FLOAT_EQ(tween->amount.x, 0.3f);
    // Only punchX was set above, so this is the duration PunchButton uses by itself.
    EXPECT_FLOAT_EQ(tween->duration, 1.2f);
}

TEST(ImageAutoRotate, TurnsItsSpeedEveryFrame) {
    PlayFixture f;
    auto* go = engine::GameObject::Create("Spinner");
    go->AddComponent<ImageAutoRotate>()->speed = 2;
    f.Step(1);
    // Measured after the first frame, so the difference covers exactly 45 turns of 2 degrees,
    // which makes 90.
    const float start = go->transform().localEulerAngles().z;
    f.Step(45);  // 90 degrees: three quarters of a second at 60 frames
    EXPECT_NEAR(go->transform().localEulerAngles().z - start, 90, 1e-3);
}

TEST(FadeGroup, FadesInOnUnscaledTimeEachTimeShownAndFadesOutToHidden) {
    PlayFixture f;
    auto* go = engine::GameObject::Create("Screen");
    go->SetActive(false);
    auto* fade = go->AddComponent<FadeGroup>();
    fade->fadeInSeconds = 0.25f;
    // A paused game's screens still fade.
    engine::Time::setTimeScale(0);
    go->SetActive(true);
    // The test never adds a CanvasGroup; the fade has to provide one by the time it is shown.
    auto* group = go->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha, 0);
    // Six frames are 0.1 s of a 0.25 s fade, so the alpha must be well above zero and still short
    // of 1.
    f.Step(6);
    EXPECT_GT(group->alpha, 0.3f);
    EXPECT_LT(group->alpha, 1);
    f.RunSeconds(0.3f);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_FALSE(fade->fading());

    go->SetActive(false);
    // Hidden and shown with no frame between, so the alpha has to go back to 0 during the
    // activation itself.
    go->SetActive(true);
    EXPECT_EQ(group->alpha, 0) << "shown again: faded in again";
    f.RunSeconds(0.3f);
    fade->FadeOut(0.2f);
    // 0.05 s into a fade of 0.2 s: the object must stay active until the fade has ended, or the
    // screen would vanish at once.
    f.Step(3);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_LT(group->alpha, 1);
    f.RunSeconds(0.3f);
    EXPECT_FALSE(go->activeSelf()) << "hidden at the end of its fade";
    // The time scale is global, so it is put back for whatever runs next.
    engine::Time::setTimeScale(1);
}

TEST(StarLanding, LitStarsLandInTurnAndUnlitOnesAreThereAtOnce) {
    PlayFixture f;
    auto* row = engine::GameObject::Create("Stars");
    // The row stays inactive until each star has its image, its selection and its delay, because
    // the landing starts from them when shown.
    row->SetActive(false);
    std::vector<engine::GameObject*> stars;
    for (int i = 0; i < 3; ++i) {
        auto* go = engine::GameObject::Create("Star", &row->transform());
        auto* star = go->AddComponent<LittleStarButton>();
        star->normalSprite = "empty";
        star->selectedSprite = "full";
        star->starImage = go->AddComponent<engine::ui::Image>();
        star->SetSelected(i < 2);
        // The delays are 0, 0.3 and 0.6 s, but the third star is unlit, so its delay plays no
        // part.
        go->AddComponent<StarLanding>()->delay = 0.3f * static_cast<float>(i);
        stars.push_back(go);
    }
    row->SetActive(true);
    f.Step();
    auto scale = [&](int i) { return stars[i]->transform().localScale().x; };
    EXPECT_EQ(scale(2), 1) << "an empty star is not part of the show";
    EXPECT_LT(scale(0), 1);
    EXPECT_EQ(scale(1), 0) << "the second waits for its turn";
    // With the frame above this is about 0.47 s. The first star is down, and the second, which
    // began at 0.3 s, is visible but still on its way.
    f.RunSeconds(0.45f);
    EXPECT_TRUE(stars[0]->GetComponent<StarLanding>()->landed());
    EXPECT_FALSE(stars[1]->GetComponent<StarLanding>()->landed());
    EXPECT_GT(scale(1), 0);
    f.RunSeconds(1.5f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(stars[i]->GetComponent<StarLanding>()->landed()) << i;
        EXPECT_EQ(scale(i), 1) << i;
    }
}
