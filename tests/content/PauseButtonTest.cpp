// The HUD's pause button on the real scene: the UI takes a press on it before the
// blade, so pausing never cuts the virus under it.
#include <gtest/gtest.h>

#include "common/GameplayWorld.h"
#include "common/ScriptedTouch.h"
#include "common/StageRows.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerRouter.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerObject.h"
#include "gameplay/Virus.h"
#include "screens/UIManager.h"

using namespace Quellora;
using engine::Vector2;
using testing_support::GameplayWorld;

namespace {

// Stage 2 with one virus held still under the pause button, pointers routed as the window routes them.
struct PauseWorld {
    GameplayWorld w;
    engine::ui::UiModule& ui = w.eng().module<engine::ui::UiModule>();
    engine::PointerRouter router{w.eng().module<engine::InputModule>()};
    Virus* virus = nullptr;
    Vector2 button{};

    PauseWorld() {
        ui.SetPointersRouted(true);
        router.uiPointerFilter = [this](Vector2 canvas, engine::TouchPhase phase) {
            return ui.HandlePointer(phase, canvas);
        };
        testing_support::InsertStageRow(2, {{1, 1}}, {});
        w.StartStage(2);
        // The button is within the character's reach: it takes no hits here, so the held virus stays.
        if (PlayerObject* player = w.gm().playerObject.get())
            if (auto* box = player->GetComponent<engine::BoxCollider2D>()) box->setEnabled(false);
        testing_support::RunUntil(
            w.eng(), [&] { return w.stage().numberSpawn == 1; }, 200);
        w.Step();
        if (!w.stage().listVirusObjects.empty() && w.stage().listVirusObjects[0])
            virus = w.stage().listVirusObjects[0]->GetComponent<Virus>();
        ui.Layout();
        engine::Transform* t = UIManager::Instance()->transform().Find("Gameplay HUD/Pause Button");
        if (t) button = t->gameObject().GetComponent<engine::ui::RectTransform>()->rect().center();
    }
    Vector2 WorldOf(Vector2 canvas) const {
        const Vector2 screen = ui.CanvasToScreen(canvas);
        return engine::Camera::main()->ScreenToWorldPoint(engine::Vector3(screen.x, screen.y, 0)).xy();
    }
    void Step() {
        if (virus && virus->rb) {
            virus->rb->setPosition(WorldOf(button));
            virus->rb->setVelocity({0, 0});
        }
        w.Step();
    }
    // A mouse stroke in canvas pixels: down at `from`, `frames` moves to `to`, up.
    void Stroke(Vector2 from, Vector2 to, int frames) {
        auto at = [&](Vector2 c) { return ui.CanvasToScreen(c); };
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
    bool paused() { return UIManager::Instance()->curShowView == ViewType::PAUSE_GAME; }
};

}  // namespace

TEST(PauseButton, PressedOverAVirusPausesAndCutsNothing) {
    struct Case {
        const char* what;
        Vector2 offset;  // where the stroke ends, canvas pixels from the button's centre
        bool pauses;
    };
    // A tap, a wobble that stays on the button, and a swipe that starts on it and crosses the virus.
    for (const Case c :
         {Case{"tap", {0, 0}, true}, Case{"wobble", {30, 20}, true}, Case{"swipe off", {-500, 0}, false}}) {
        SCOPED_TRACE(c.what);
        PauseWorld h;
        ASSERT_NE(h.virus, nullptr);
        h.Step();
        h.Stroke(h.button, h.button + c.offset, 6);
        EXPECT_EQ(h.paused(), c.pauses);
        EXPECT_TRUE(h.virus->IsActive);
        EXPECT_EQ(h.w.stage().numberCut, 0);
    }
}

TEST(PauseButton, TheSameVirusIsCutByASwipeBegunBesideTheButton) {
    PauseWorld h;
    ASSERT_NE(h.virus, nullptr);
    h.Step();
    // Off every HUD element at first, then fast across the virus and over the button: the play's stroke.
    h.Stroke(h.button + Vector2(-500, 0), h.button + Vector2(40, 0), 4);
    EXPECT_FALSE(h.paused());
    EXPECT_FALSE(h.virus->IsActive);
    EXPECT_EQ(h.w.stage().numberCut, 1);
}
