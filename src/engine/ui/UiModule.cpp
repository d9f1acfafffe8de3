/*
 * Lays out the active root canvases into rectangles, hit boxes and draw items, and turns touches
 * into button clicks. layout sorts the roots and visit walks each tree, handing scale, fade, lock
 * and the enclosing button down in a Branch. Hit boxes are appended bottom to top, so a hit test
 * searches them backwards. Pointer handling refreshes the layout before it looks at them, and a
 * layout without drawing is skipped while nothing it depends on has changed.
 */
#include "engine/ui/UiModule.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace engine::ui {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// NaN needs its own case, since clamp would hand it back unchanged.
float Unit(float v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

UiModule::UiModule(Engine& engine)
    : engine_(engine), reader_(engine.journal().Open({.structure = true})), measure_(&UiModule::EstimateTextWidth) {}

// Called by LayoutField before it stores a differing value. layout compares the count with the one
// it last saw, so it does not matter how many writes came in between.
void detail::NoteLayoutWrite() {
    if (Engine* e = Engine::currentOrNull())
        if (UiModule* ui = e->findModule<UiModule>()) ++ui->fieldWrites_;
}

// With the back pointer cleared, a button that outlives the module no longer calls into it from
// OnDisable or its destructor.
UiModule::~UiModule() {
    for (auto* c : canvases_) c->module_ = nullptr;
    for (auto* b : buttons_) b->module_ = nullptr;
}

// The layout must be marked here: the journal follows a canvas only once a layout has gone through
// canvases_.
void UiModule::addCanvas(Canvas* c) {
    c->module_ = this;
    canvases_.push_back(c);
    layoutDirty_ = true;
}
void UiModule::removeCanvas(Canvas* c) {
    std::erase(canvases_, c);
    c->module_ = nullptr;
    layoutDirty_ = true;
}
void UiModule::addButton(Button* b) {
    b->module_ = this;
    buttons_.push_back(b);
    layoutDirty_ = true;
}
// hits_ may still name this button. The dirty mark makes the next Layout rebuild the boxes before
// a pointer is tested against them.
void UiModule::removeButton(Button* b) {
    std::erase(buttons_, b);
    b->module_ = nullptr;
    layoutDirty_ = true;
}

void UiModule::setTextMeasure(TextMeasure measure) {
    measure_ = measure ? std::move(measure) : TextMeasure(&UiModule::EstimateTextWidth);
}

void UiModule::setFontScale(float scale) {
    scale = std::isfinite(scale) ? std::max(scale, 0.1f) : 1.0f;
    if (scale == fontScale_) return;
    fontScale_ = scale;
    layoutDirty_ = true;  // every label is drawn anew
}

float UiModule::EstimateTextWidth(std::string_view text, float size, bool bold) {
    // UTF-8: count the bytes that start a character.
    const auto chars = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    // Ten characters at size 40 come to 200, or 220 in bold.
    return static_cast<float>(chars) * size * (bold ? 0.55f : 0.5f);
}

Letterbox UiModule::letterbox() const {
    const auto* in = engine_.findModule<InputModule>();
    return in ? Letterbox::Fit(in->screenWidth(), in->screenHeight()) : Letterbox::Fit(540, 960);
}

// Follows one finger at a time: the first seen to begin is tracked until it ends, is cancelled or
// disappears, and others are ignored meanwhile. trackedFinger_ is set whether or not the UI wants
// the press; takenFinger_ only when HandlePointer accepted its start.
void UiModule::BeginFrame() {
    // A taken finger's release leaves takenFinger_ set for the rest of that frame; it is cleared
    // here at the start of the next.
    if (releaseTaken_) {
        takenFinger_ = -1;
        releaseTaken_ = false;
    }
    auto* in = engine_.findModule<InputModule>();
    if (!in || pointersRouted_) return;
    const Letterbox lb = letterbox();
    const auto& touches = in->touches();
    if (trackedFinger_ >= 0 &&
        std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == trackedFinger_; })) {
        // The touch went without an end: treat it as cancelled.
        HandlePointer(TouchPhase::Canceled, {});
        trackedFinger_ = takenFinger_ = -1;
    }
    for (const Touch& t : touches) {
        if (trackedFinger_ < 0) {
            if (t.phase != TouchPhase::Began) continue;
            trackedFinger_ = t.fingerId;
        } else if (t.fingerId != trackedFinger_) {
            continue;
        }
        const bool took = HandlePointer(t.phase, lb.SurfaceToCanvas(t.position));
        if (t.phase == TouchPhase::Began) takenFinger_ = took ? t.fingerId : -1;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            trackedFinger_ = -1;
            releaseTaken_ = takenFinger_ >= 0;
        }
    }
}

void UiModule::Effects(float) { layout(drawListRead_); }

const UiDrawList& UiModule::drawList() {
    // The first read builds the list at once and makes Effects rebuild it from then on. Until
    // someone reads it, layouts do no drawing work.
    if (!drawListRead_) {
        drawListRead_ = true;
        layout(true);
    }
    return drawList_;
}

void UiModule::Layout() { layout(false); }

// Only the topmost box counts: a plain picture above a button gives null. The button returned need
// not be usable.
Button* UiModule::ButtonAt(Vector2 pos) {
    Layout();
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->rect.Contains(pos)) return it->button;
    return nullptr;
}

// Returns whether the UI takes the event. A press is captured when it begins on a usable button
// and stays captured until it ends or is cancelled, even while the finger is off the button.
bool UiModule::HandlePointer(TouchPhase phase, Vector2 pos) {
    auto topHit = [&]() -> const HitBox* {
        for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
            if (it->rect.Contains(pos)) return &*it;
        return nullptr;
    };
    switch (phase) {
        case TouchPhase::Began: {
            captured_ = false;
            pressed_.reset();
            if (!Letterbox::OnCanvas(pos)) return false;
            Layout();
            const HitBox* h = topHit();
            // The topmost box decides alone, so a plain target or a disabled button stops the
            // press from reaching a button under it.
            if (!h || !h->button || !h->button->usable()) return false;
            captured_ = true;
            pressed_ = h->button;
            pressedInside_ = true;
            return true;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            if (!captured_) return false;
            Layout();
            const HitBox* h = topHit();
            pressedInside_ = h && pressed_ && h->button == pressed_.get();
            return true;
        }
        case TouchPhase::Ended: {
            if (!captured_) return false;
            Layout();
            const HitBox* h = topHit();
            Button* b = pressed_.get();
            // The press is cleared before the listeners run, because they may destroy the button
            // or call back into this module. For the same reason nothing touches b after Invoke.
            captured_ = false;
            pressed_.reset();
            pressedInside_ = false;
            if (b && h && h->button == b && b->usable()) b->onClick.Invoke();
            return true;
        }
        case TouchPhase::Canceled:
            if (!captured_) return false;
            captured_ = false;
            pressed_.reset();
            pressedInside_ = false;
            return true;
    }
    return false;
}

void UiModule::layout(bool draw) {
    // Without a draw list, a layout writes rectangles, button states and hit boxes
    // only: while nothing it read last time has changed (the objects it walked and
    // their parents are followed in the change journal, the elements' fields count
    // their writes), every one of them already stands as a new layout would leave it.
    const uint64_t followed = engine_.journal().changes(reader_), fields = fieldWrites_;
    // A drawing layout is never skipped, since a press changes a button's look without moving
    // either count.
    if (!draw && !layoutDirty_ && followed == seenFollowed_ && fields == seenFields_) return;
    layoutDirty_ = false;
    seenFollowed_ = followed;
    seenFields_ = fields;
    // Buttons that this walk does not reach keep an older stamp, which makes usable() false for
    // them.
    ++stamp_;
    hits_.clear();
    if (draw) drawList_.clear();
    std::vector<Canvas*>& roots = roots_;
    roots.clear();
    for (auto* c : canvases_) {
        // Whether it is a root, and active, follows its parents.
        engine_.journal().Follow(reader_, c->transform());
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(), [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    Branch top;
    top.parent = {0, 0, Letterbox::kCanvasWidth, Letterbox::kCanvasHeight};
    for (auto* c : roots) visit(c->gameObject(), top, nullptr, true, draw);
}

// Lays out one object, then its children. The parent's state in `in` is copied before it is
// changed, so a fade or lock reaches only this subtree. placedX, when given, is the left edge
// chosen by a parent's row. A canvas root takes the whole parent rectangle and ignores its own
// scale and rotation.
void UiModule::visit(GameObject& go, const Branch& in, const float* placedX, bool isCanvas, bool draw) {
    // Followed before the active check, so that an inactive object is noticed when it is switched
    // on.
    engine_.journal().Follow(reader_, go.transform());
    if (!go.activeInHierarchy()) return;
    // The kinds are all final: one look at each component's type finds the first of each.
    RectTransform* rt = nullptr;
    CanvasGroup* group = nullptr;
    HorizontalLayoutGroup* row = nullptr;
    for (const auto& c : go.components()) {
        if (c->isMarkedForDestroy()) continue;
        const Component& comp = *c;
        const std::type_info& type = typeid(comp);
        if (type == typeid(RectTransform)) {
            if (!rt) rt = static_cast<RectTransform*>(c.get());
        } else if (type == typeid(CanvasGroup)) {
            if (!group) group = static_cast<CanvasGroup*>(c.get());
        } else if (type == typeid(HorizontalLayoutGroup)) {
            if (!row) row = static_cast<HorizontalLayoutGroup*>(c.get());
        }
    }
    Rect local = isCanvas ? in.parent : rt ? rt->Place(in.parent) : in.parent;
    if (placedX) local.x = *placedX;

    // This element's scale turns about its pivot; its children live in the scaled frame.
    const Vector2 pivot = rt && !isCanvas ? rt->pivot.get() : Vector2(0.5f, 0.5f);
    const Vector3 s = isCanvas ? Vector3(1, 1, 1) : go.transform().localScale();
    const Vector2 p{local.x + pivot.x * local.width, local.y + pivot.y * local.height};
    const Vector2 fp = in.frame.Apply(p);
    Frame f;
    f.scale = {in.frame.scale.x * s.x, in.frame.scale.y * s.y};
    // The offset keeps the pivot where the parent's frame puts it, whatever the scale. Under an
    // unscaled parent, x 100, width 200, a centred pivot and scale 2 give p.x = 200 and an offset
    // of 200 - 400 = -200, so the rectangle runs from 0 to 400, still centred on 200.
    f.offset = {fp.x - f.scale.x * p.x, fp.y - f.scale.y * p.y};
    const Rect onCanvas = f.Apply(local);
    if (rt) rt->canvasRect_ = onCanvas;

    Branch b = in;
    if (!isCanvas) b.rotation += go.transform().localEulerAngles().z;
    if (group && group->enabled()) {
        // Two nested groups at 0.5 leave 0.25. The switches below can only turn off on the way
        // down, so an inner group cannot unlock what an outer one locked.
        b.alpha *= Unit(group->alpha);
        b.interactable = b.interactable && group->interactable;
        b.blocks = b.blocks && group->blocksRaycasts;
    }
    bool target = false;
    // Buttons first: a picture drawn below takes its button's state as of this layout.
    for (const auto& c : go.components()) {
        if (c->isMarkedForDestroy() || !c->enabled()) continue;
        const Component& comp = *c;
        if (typeid(comp) != typeid(Button)) continue;
        auto* btn = static_cast<Button*>(c.get());
        btn->groupInteractable_ = b.interactable;
        btn->layoutStamp_ = stamp_;
        // The first enabled button on this object takes over the branch from any outer one, so a
        // press on a picture or label below goes to the nearest button above it.
        if (b.button == in.button) b.button = btn;
        target = true;
    }
    for (const auto& c : go.components()) {
        if (c->isMarkedForDestroy() || !c->enabled()) continue;
        const Component& comp = *c;
        const std::type_info& type = typeid(comp);
        if (type == typeid(Image)) {
            auto* img = static_cast<Image*>(c.get());
            target = target || img->raycastTarget;
            // A branch faded out to nothing costs the renderer nothing.
            if (draw && b.alpha > 0) drawImage(*img, onCanvas, b);
        } else if (type == typeid(Label)) {
            auto* label = static_cast<Label*>(c.get());
            target = target || label->raycastTarget;
            if (draw && b.alpha > 0) drawLabel(*label, onCanvas, b, f.scale.y);
        }
    }
    // Added before the children are walked, so their boxes come later and win over this one.
    if (target && b.blocks) hits_.push_back({onCanvas, b.button});

    // Children are placed in the unscaled rectangle, because the frame already carries the scale;
    // passing onCanvas would apply it twice.
    b.parent = local;
    b.frame = f;
    if (row && !row->enabled()) row = nullptr;
    // With the left edge at 10, left padding 20, spacing 5 and children 100 wide, the children
    // start at 30 and 135.
    float cursor = local.x + static_cast<float>(row ? row->padding.left : 0);
    // The walk runs no game code, so the tree holds still under it; by index all the same.
    const std::vector<Transform*>& children = go.transform().children();
    for (size_t k = 0; k < children.size(); ++k) {
        engine_.journal().Follow(reader_, *children[k]);  // one switched on joins the layout
        GameObject& cg = children[k]->gameObject();
        if (!cg.activeSelf()) continue;
        if (!row) {
            visit(cg, b, nullptr, false, draw);
            continue;
        }
        auto* crt = cg.GetComponent<RectTransform>();
        // This is the width before the child's own scale, so a child that is being scaled does not
        // push its neighbours.
        const float width = crt ? crt->Place(local).width : local.width;
        const float x = cursor;
        cursor += width + row->spacing;
        visit(cg, b, &x, false, draw);
    }
}

// Matches by target, since a button may tint an image on another object. If several buttons share
// one, the first registered wins.
Button* UiModule::buttonFor(const Image& img) const {
    for (auto* btn : buttons_)
        if (btn->target() == &img) return btn;
    return nullptr;
}

void UiModule::drawImage(const Image& img, const Rect& r, const Branch& b) {
    UiDrawItem item;
    item.kind = DrawKind::Image;
    item.x = r.x;
    item.y = r.y;
    item.width = r.width;
    item.height = r.height;
    item.rotationDegrees = b.rotation;
    item.color = img.color;
    item.sprite = img.sprite;
    if (const Button* btn = buttonFor(img)) {
        const ButtonState st = btn->state();
        if (btn->transition == ButtonTransition::ColorTint) {
            item.color = Multiply(item.color, st == ButtonState::Pressed    ? btn->pressedColor
                                              : st == ButtonState::Disabled ? btn->disabledColor
                                                                            : btn->normalColor);
        } else if (btn->transition == ButtonTransition::SpriteSwap) {
            const std::string& swap = st == ButtonState::Pressed    ? btn->pressedSprite
                                      : st == ButtonState::Disabled ? btn->disabledSprite
                                                                    : item.sprite;
            if (!swap.empty()) item.sprite = swap;
        }
    }
    // Applied on top of the tint: an opaque image with the default disabled alpha of 0.5, in a
    // branch at 0.5, is drawn at 0.25.
    item.color.a *= b.alpha;
    if (img.type == ImageType::Filled) {
        item.fill = img.fillMethod;
        item.fillAmount = img.fillAmount();
        item.fillFromEnd = img.fillFromEnd;
    } else if (img.type == ImageType::Sliced) {
        const SliceBorder& border = img.border;
        item.sliceLeft = border.left;
        item.sliceTop = border.top;
        item.sliceRight = border.right;
        item.sliceBottom = border.bottom;
    }
    drawList_.push_back(std::move(item));
}

// Works in two passes: the first settles each line's growth and height, because centring the block
// needs the total; the second appends the items.
void UiModule::drawLabel(const Label& label, const Rect& r, const Branch& b, float textScale) {
    const RichTextLines lines = label.Runs();
    std::vector<float> heights, grows;
    float total = 0;
    for (const auto& line : lines) {
        // Larger text grows as far as its box has room, and never below its own size.
        float grow = 1;
        if (fontScale_ > 1 && !line.empty()) {
            float width = 0;
            for (const auto& run : line) width += measure_(run.text, run.size * textScale, run.bold);
            grow = width > 0 ? std::clamp(r.width / width, 1.0f, fontScale_) : fontScale_;
        }
        grows.push_back(grow);
        // An empty line has no runs to measure, so it takes the label's own size and still leaves
        // a gap.
        float size = line.empty() ? label.fontSize : 0;
        for (const auto& run : line) size = std::max(size, run.size);
        heights.push_back(size * 1.2f * textScale * grow);
        total += heights.back();
    }
    // Text taller than its box makes the difference negative and spills equally over top and
    // bottom.
    float y = r.y + (r.height - total) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        const float scale = textScale * grows[i];
        auto base = [&](const TextRun& run) {
            UiDrawItem item;
            item.kind = DrawKind::Text;
            item.y = y;
            item.height = heights[i];
            item.rotationDegrees = b.rotation;
            item.color = run.color;
            item.color.a *= b.alpha;
            item.text = run.text;
            item.fontSize = run.size * scale;
            item.bold = run.bold;
            return item;
        };
        if (line.size() == 1) {
            // One style: the renderer aligns it in the whole width with its own metrics.
            UiDrawItem item = base(line[0]);
            item.x = r.x;
            item.width = r.width;
            item.align = label.alignment;
            drawList_.push_back(std::move(item));
        } else if (!line.empty()) {
            // Mixed styles are placed run by run: the alignment is worked out here from the summed
            // widths, and each item is then left-aligned at its own x.
            std::vector<float> widths;
            float lineWidth = 0;
            for (const auto& run : line) {
                widths.push_back(measure_(run.text, run.size * scale, run.bold));
                lineWidth += widths.back();
            }
            float x = label.alignment == TextAlign::Left    ? r.x
                      : label.alignment == TextAlign::Right ? r.x + r.width - lineWidth
                                                            : r.x + (r.width - lineWidth) / 2;
            for (size_t k = 0; k < line.size(); ++k) {
                UiDrawItem item = base(line[k]);
                item.x = x;
                item.width = widths[k];
                item.align = TextAlign::Left;
                x += widths[k];
                drawList_.push_back(std::move(item));
            }
        }
        y += heights[i];
    }
}

}  // namespace engine::ui
