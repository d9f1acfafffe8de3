#pragma once
// Helpers of the scene tests that play the real gameplay scene: find, wait for
// and swipe the viruses of a play.
#include "autoplay/Autoplay.h"
#include "common/GameplayWorld.h"
#include "common/ScriptedTouch.h"
#include "common/StageRows.h"
#include "gameplay/Stage.h"
#include "gameplay/Virus.h"

namespace testing_support {

inline Quellora::Virus* VirusAt(Quellora::Stage& stage, size_t i) {
    if (i >= stage.listVirusObjects.size() || !stage.listVirusObjects[i]) return nullptr;
    return stage.listVirusObjects[i]->GetComponent<Quellora::Virus>();
}

inline engine::Vector2 PosOf(const Quellora::Virus& v) { return v.transform().position().xy(); }

// A fast horizontal swipe through `at` (0.6 world units a frame).
inline void SwipeThrough(GameplayWorld& w, engine::Vector2 at, int finger = 0) {
    Swipe(w.eng(), {at.x - 0.9f, at.y}, {at.x + 0.9f, at.y}, 3, finger);
}

// Runs until the active virus has fallen to `y` (or `frames` pass).
inline bool FallTo(GameplayWorld& w, Quellora::Virus* v, float y, int frames = 1200) {
    engine::Ref<Quellora::Virus> ref(v);
    return RunUntil(
               w.eng(), [&] { return !ref || PosOf(*ref).y <= y; }, frames) &&
           ref;
}

// Starts stage 2 as a one-virus stage of `kind` and returns that virus once it is released.
inline Quellora::Virus* StartOneVirusStage(GameplayWorld& w, int kind) {
    InsertStageRow(2, {{kind, 1}}, {});
    w.StartStage(2);
    if (!RunUntil(
            w.eng(), [&] { return w.stage().numberSpawn == 1; }, 200))
        return nullptr;
    return VirusAt(w.stage(), 0);
}

inline Quellora::autoplay::AutoplayBot* AddBot(GameplayWorld&) {
    return engine::GameObject::Create("Bot")->AddComponent<Quellora::autoplay::AutoplayBot>();
}

// Runs until the play is over (the session leaves Playing).
inline bool PlayToEnd(GameplayWorld& w, float maxSeconds = 300) {
    return RunUntil(
        w.eng(), [&] { return w.gm().GameManagerState != Quellora::GameState::Playing; },
        static_cast<int>(maxSeconds * 60));
}

}  // namespace testing_support
