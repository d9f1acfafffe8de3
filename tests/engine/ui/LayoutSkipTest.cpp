// A headless frame skips the layout while nothing it reads has changed. Each
// case below changes one input between two frames: the rectangles, buttons and
// hit boxes the frame leaves must be exactly those of a full layout.
#include <functional>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Label.h"

using namespace uitest;

namespace {

// Two canvases: the main one with a button behind everything and a panel
// holding a row of three digits, a button and a label; a second one, held under
// a plain object, with a button over the first.
struct Tree : UiFixture {
    Button* back = MakeButton("back", {0, 0}, {1080, 1920}, nullptr);
    GameObject* panel = Element("panel", {100, 100}, {800, 1200});
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    GameObject* row = Element("row", {50, 50}, {600, 100}, panel);
    HorizontalLayoutGroup* layout = row->AddComponent<HorizontalLayoutGroup>();
    std::vector<GameObject*> digits = {Digit(0), Digit(1), Digit(2)};
    Button* ok = MakeButton("ok", {100, 400}, {300, 150}, nullptr, panel);
    GameObject* caption = Element("caption", {100, 700}, {400, 80}, panel);
    Label* text = caption->AddComponent<Label>();
    GameObject* holder = GameObject::Create("holder");
    GameObject* overObject = GameObject::Create("over", &holder->transform());
    Canvas* over = overObject->AddComponent<Canvas>();
    Button* cover = MakeButton("cover", {150, 450}, {100, 100}, nullptr, overObject);

    // Weak: a case may destroy one.
    std::vector<Ref<GameObject>> elements = {
        panel, row, digits[0], digits[1], digits[2], &ok->gameObject(), caption, &cover->gameObject()};

    void TestBody() override {}  // built by hand, once per case
    void Step() { eng.Step(kFrame); }
    GameObject* Digit(int i) {
        auto* d = Element("digit" + std::to_string(i), {0, 10}, {60.0f + 10.0f * static_cast<float>(i), 50}, row);
        d->AddComponent<Image>()->sprite = "d";
        return d;
    }

    struct Seen {
        std::vector<Rect> rects;
        std::vector<bool> usable;
        std::vector<int> pressed;  // per probe: the button a press there takes, -1 none
        bool operator==(const Seen&) const = default;
    };
    Seen Look() {
        Seen s;
        for (const Ref<GameObject>& go : elements)
            if (auto* rt = go ? go->GetComponent<RectTransform>() : nullptr) s.rects.push_back(rt->rect());
        const std::vector<Button*> buttons = {ok, cover, back};
        for (Button* b : buttons) s.usable.push_back(b->usable());
        // Over: cover and ok, ok alone, the label, the first and the last digit.
        const Vector2 probes[] = {{210, 520}, {300, 560}, {400, 840}, {170, 180}, {330, 180}};
        for (Vector2 p : probes) {
            int took = -1;
            if (ui.HandlePointer(TouchPhase::Began, p))
                for (size_t i = 0; i < buttons.size(); ++i)
                    if (buttons[i]->state() == ButtonState::Pressed) took = static_cast<int>(i);
            ui.HandlePointer(TouchPhase::Canceled, p);
            s.pressed.push_back(took);
        }
        return s;
    }
};

// One input changed between two headless frames (after an optional first change and a frame).
struct Change {
    const char* what;
    std::function<void(Tree&)> apply;
    std::function<void(Tree&)> prepare = nullptr;
};

}  // namespace

TEST(LayoutSkip, EveryInputOfTheLayoutIsSeen) {
    const Change changes[] = {
        {"anchored position",
         [](Tree& t) {
             t.digits[1]->GetComponent<RectTransform>()->anchoredPosition = {5, 30};
         }},
        {"size",
         [](Tree& t) {
             t.panel->GetComponent<RectTransform>()->sizeDelta = {700, 1000};
         }},
        {"anchors",
         [](Tree& t) {
             auto* rt = t.ok->GetComponent<RectTransform>();
             rt->anchorMin = {0.5f, 0.5f};
             rt->anchorMax = {1, 1};
         }},
        {"pivot",
         [](Tree& t) {
             t.panel->GetComponent<RectTransform>()->pivot = {1, 1};
         }},
        {"scale",
         [](Tree& t) {
             t.panel->transform().setLocalScale({0.5f, 0.5f, 1});
         }},
        {"set method", [](Tree& t) { t.caption->GetComponent<RectTransform>()->SetStretch(0, 0, 0, 0); }},
        {"child hidden", [](Tree& t) { t.digits[0]->SetActive(false); }},
        {"hidden child shown", [](Tree& t) { t.digits[0]->SetActive(true); },
         [](Tree& t) { t.digits[0]->SetActive(false); }},
        {"canvas's parent hidden", [](Tree& t) { t.holder->SetActive(false); }},
        {"moved to another parent", [](Tree& t) { t.ok->transform().SetParent(&t.row->transform(), false); }},
        {"new element",
         [](Tree& t) {
             t.MakeButton("late", {0, 0}, {1080, 1920}, nullptr, t.row);
         }},
        {"element destroyed", [](Tree& t) { Destroy(t.digits[0]); }},
        {"rectangle destroyed", [](Tree& t) { Destroy(t.digits[2]->GetComponent<RectTransform>()); }},
        {"image switched off", [](Tree& t) { t.digits[0]->GetComponent<Image>()->setEnabled(false); }},
        {"image not a target", [](Tree& t) { t.digits[2]->GetComponent<Image>()->raycastTarget = false; }},
        {"label a target", [](Tree& t) { t.text->raycastTarget = true; }},
        {"group locked", [](Tree& t) { t.group->interactable = false; }},
        {"group lets presses through", [](Tree& t) { t.group->blocksRaycasts = false; }},
        {"group added", [](Tree& t) { t.overObject->AddComponent<CanvasGroup>()->interactable = false; }},
        {"row spacing", [](Tree& t) { t.layout->spacing = 30; }},
        {"row padding", [](Tree& t) { t.layout->padding.left = 40; }},
        {"row switched off", [](Tree& t) { t.layout->setEnabled(false); }},
        {"canvas order", [](Tree& t) { t.over->sortingOrder = -1; }},
        {"button switched off", [](Tree& t) { t.cover->setEnabled(false); }},
        {"canvas nested", [](Tree& t) { t.holder->transform().SetParent(&t.panel->transform(), false); }},
        {"nested canvas's parent moved", [](Tree& t) { t.holder->transform().SetParent(nullptr, false); },
         [](Tree& t) { t.holder->transform().SetParent(&t.panel->transform(), false); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Tree t;
        if (change.prepare) change.prepare(t);
        t.Step();
        const Tree::Seen before = t.Look();
        change.apply(t);
        // Two frames: destruction ends the first, after its layout.
        t.Step();
        t.Step();
        const Tree::Seen after = t.Look();
        t.ui.drawList();  // its first read lays everything out afresh
        const Tree::Seen full = t.Look();
        EXPECT_EQ(after, full);
        EXPECT_NE(before, full) << "the change should show";
    }
}
