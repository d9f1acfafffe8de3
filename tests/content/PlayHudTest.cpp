// The play's HUD on the real scene: its buttons take presses before the blade,
// so pressing pause never cuts the virus under it.
#include "content/PlayHud.h"
#include "screens/GamePlayView.h"

#include <gtest/gtest.h>

#include "common/GameplayWorld.h"
#include "common/ScriptedTouch.h"
#include "common/StageRows.h"
#include "engine/input/PointerRouter.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "gameplay/Virus.h"

using namespace Quellora;
using engine::Vector2;
using testing_support::GameplayWorld;

namespace {

// The real scene with the HUD over it and pointers routed as the window routes them.
struct HudWorld {
    GameplayWorld w;
    engine::ui::UiModule& ui = w.eng().module<engine::ui::UiModule>();
    engine::PointerRouter router{w.eng().module<engine::InputModule>()};
    content::PlayHud* hud = content::PlayHud::Create();
    int pauses = 0;
    Virus* virus = nullptr;
    Vector2 pinned{};

    HudWorld() {
        ui.SetPointersRouted(true);
        content::PlayHud::HideScreensCanvas(UIManager::Instance()->gameplayView.get());
        router.uiPointerFilter = [this](Vector2 canvas, engine::TouchPhase phase) {
            return ui.HandlePointer(phase, canvas);
        };
        hud->onPause = [this] { ++pauses; };
        testing_support::InsertStageRow(2, {{1, 1}}, {});
        w.StartStage(2);
        testing_support::RunUntil(
            w.eng(), [&] { return w.stage().numberSpawn == 1; }, 200);
        w.Step();
        if (!w.stage().listVirusObjects.empty() && w.stage().listVirusObjects[0])
            virus = w.stage().listVirusObjects[0]->GetComponent<Virus>();
    }
    Vector2 CanvasOf(Vector2 world) const { return ui.letterbox().ScreenToCanvas(testing_support::ScreenOf(world)); }
    Vector2 WorldOf(Vector2 canvas) const {
        const Vector2 screen = ui.letterbox().CanvasToScreen(canvas);
        return engine::Camera::main()->ScreenToWorldPoint(engine::Vector3(screen.x, screen.y, 0)).xy();
    }
    // One frame with the virus held still at its pinned place.
    void Step() {
        if (virus && virus->rb) {
            virus->rb->setPosition(pinned);
            virus->rb->setVelocity({0, 0});
        }
        w.Step();
    }
    // A mouse stroke in canvas pixels: down at `from`, `frames` moves to `to`, up.
    void Stroke(Vector2 from, Vector2 to, int frames) {
        auto at = [&](Vector2 c) { return ui.letterbox().CanvasToScreen(c); };
        router.Press(engine::PointerRouter::kMouse, at(from), from);
        Step();
        for (int i = 1; i <= frames; ++i) {
            const Vector2 c = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
            router.Move(engine::PointerRouter::kMouse, at(c), c);
            Step();
        }
        router.Release(engine::PointerRouter::kMouse, at(to), to);
        Step();
    }
};

Vector2 CentreOf(engine::ui::Button* b) { return b->GetComponent<engine::ui::RectTransform>()->rect().center(); }

}  // namespace

TEST(PlayHud, PausePressedOverAVirusPausesAndCutsNothing) {
    struct Case {
        const char* what;
        Vector2 offset;  // where the stroke ends, canvas pixels from the button's centre
        int clicks;
    };
    // A tap, a wobble that stays on the button, and a swipe that starts on it and crosses the virus.
    for (const Case c : {Case{"tap", {0, 0}, 1}, Case{"wobble", {30, 20}, 1}, Case{"swipe off", {-500, 0}, 0}}) {
        SCOPED_TRACE(c.what);
        HudWorld h;
        ASSERT_NE(h.virus, nullptr);
        h.Step();
        const Vector2 button = CentreOf(h.hud->pauseButton());
        // The virus sits right under the button, well below the cutting limit's reach.
        h.pinned = h.WorldOf(button);
        h.Step();
        h.Stroke(button, button + c.offset, 6);
        EXPECT_EQ(h.pauses, c.clicks);
        EXPECT_TRUE(h.virus->IsActive);
        EXPECT_EQ(h.w.stage().numberCut, 0);
    }
}

TEST(PlayHud, TheSameVirusIsCutByASwipeBegunBesideTheButton) {
    HudWorld h;
    ASSERT_NE(h.virus, nullptr);
    h.Step();
    const Vector2 button = CentreOf(h.hud->pauseButton());
    h.pinned = h.WorldOf(button);
    h.Step();
    // Off every HUD element at first, then fast across the virus and over the button: the play's stroke.
    h.Stroke(button + Vector2(-500, 0), button + Vector2(40, 0), 4);
    EXPECT_EQ(h.pauses, 0);
    EXPECT_FALSE(h.virus->IsActive);
    EXPECT_EQ(h.w.stage().numberCut, 1);
}

TEST(PlayHud, ShowsWhatItIsToldOnTheCanvas) {
    HudWorld h;
    content::HudState s;
    s.stage = "Stage 4";
    s.score = "120 / 300";
    s.temperature = "38.2";
    s.temperatureFill = 0.6f;
    s.paused = true;
    h.hud->Show(s);
    h.Step();
    auto find = [&](const std::string& sprite) -> const engine::ui::UiDrawItem* {
        for (const auto& item : h.ui.drawList())
            if (item.sprite == sprite) return &item;
        return nullptr;
    };
    auto text = [&](const std::string& t) {
        for (const auto& item : h.ui.drawList())
            if (item.kind == engine::ui::DrawKind::Text && item.text == t) return true;
        return false;
    };
    const auto* fill = find("ui_gauge_fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->fill, engine::ui::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.6f);
    // The frame's tube is opaque: the fill must be drawn over it.
    const auto* frame = find("ui_gauge_frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(fill, frame) << "drawn after the frame";
    EXPECT_NE(find("ui_icon_play"), nullptr) << "paused: the button offers to play on";
    EXPECT_EQ(find("ui_icon_pause"), nullptr);
    EXPECT_TRUE(text("Stage 4") && text("120 / 300") && text("38.2\xC2\xB0") && text("Paused"));
    // The resume button of the pause panel resumes through the same listener.
    const Vector2 resume = CentreOf(h.hud->resumeButton());
    h.Stroke(resume, resume, 1);
    EXPECT_EQ(h.pauses, 1);
    s.paused = false;
    s.banner = "Stage cleared!";
    s.stars = 2;
    h.hud->Show(s);
    h.Step();
    EXPECT_FALSE(text("Paused"));
    int full = 0, empty = 0;
    for (const auto& item : h.ui.drawList()) {
        full += item.sprite == "ui_star_big_full";
        empty += item.sprite == "ui_star_big_empty";
    }
    EXPECT_EQ(full, 2);
    EXPECT_EQ(empty, 1);
}
