/*
 * Sets up an engine and one canvas for UI tests, with helpers that hang elements under it and read
 * back what was drawn. A test builds its tree, steps a frame, then looks items up by sprite key.
 * The engine is declared first because the members after it are initialized from it or while it
 * exists.
 */
#pragma once
// A headless engine with one canvas and helpers to hang elements under it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

inline constexpr float kFrame = 1.0f / 60;

struct UiFixture : ::testing::Test {
    Engine eng;
    InputModule& input = eng.module<InputModule>();
    UiModule& ui = eng.module<UiModule>();
    GameObject* canvasObject = GameObject::Create("Canvas");
    Canvas* canvas = canvasObject->AddComponent<Canvas>();

    // A fixed rectangle whose top-left corner is at `topLeft` within its parent.
    static RectTransform* Place(GameObject* go, Vector2 topLeft, Vector2 size) {
        // Adds the component itself, so it is meant for an object without a rectangle.
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetFixed({0, 0}, {0, 0}, topLeft, size);
        return rt;
    }
    GameObject* Element(const std::string& name, Vector2 topLeft, Vector2 size, GameObject* parent = nullptr) {
        // Without a parent the element goes straight under the canvas.
        auto* go = GameObject::Create(name, &(parent ? parent : canvasObject)->transform());
        Place(go, topLeft, size);
        return go;
    }
    Button* MakeButton(const std::string& name, Vector2 topLeft, Vector2 size, int* clicks,
                       GameObject* parent = nullptr) {
        auto* go = Element(name, topLeft, size, parent);
        // The name doubles as the sprite key, which lets Drawn(name) and Only(name) find the
        // button.
        go->AddComponent<Image>()->sprite = name;
        auto* b = go->AddComponent<Button>();
        // The listener keeps this pointer, so the counter must live as long as clicks can happen.
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // The items drawn with this sprite key in the last frame.
    std::vector<UiDrawItem> Drawn(const std::string& sprite) const {
        std::vector<UiDrawItem> out;
        for (const auto& item : ui.drawList())
            if (item.kind == DrawKind::Image && item.sprite == sprite) out.push_back(item);
        return out;
    }
    UiDrawItem Only(const std::string& sprite) const {
        auto items = Drawn(sprite);
        // A fatal ASSERT cannot be used in a function that returns a value, so a missing item is
        // reported here and an empty one returned below.
        EXPECT_EQ(items.size(), 1u) << sprite;
        return items.empty() ? UiDrawItem{} : items[0];
    }
};

}  // namespace uitest
