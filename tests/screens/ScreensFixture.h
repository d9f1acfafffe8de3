#pragma once
// The real gameplay scene with its screens, and taps on its buttons through the UI toolkit.
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioHandler.h"
#include "common/GameplayWorld.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "screens/UIManager.h"

namespace screens_test {

struct ScreensWorld : testing_support::GameplayWorld {
    Quellora::UIManager& ui() { return *Quellora::UIManager::Instance(); }

    // An object of the canvas by its path ("Win Popup/Panel/Home Button").
    engine::GameObject* Find(const std::string& path) {
        engine::Transform* t = ui().transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? &t->gameObject() : nullptr;
    }
    // A finger down and up on the centre of the element, as the frame would deliver it.
    bool Tap(const std::string& path) {
        engine::GameObject* go = Find(path);
        if (!go) return false;
        auto& module = eng().module<engine::ui::UiModule>();
        module.Layout();
        const engine::Vector2 c = go->GetComponent<engine::ui::RectTransform>()->rect().center();
        if (!module.HandlePointer(engine::TouchPhase::Began, c)) return false;
        return module.HandlePointer(engine::TouchPhase::Ended, c);
    }
    int Played(const std::string& clip) {
        int n = 0;
        for (const auto& p : Quellora::AudioHandler::Instance()->played()) n += p.clipName == clip;
        return n;
    }
};

}  // namespace screens_test
