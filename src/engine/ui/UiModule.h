#pragma once
// Runs the UI once a frame: takes the primary touch before the play sees it
// (BeginFrame, right after input), then lays out every canvas and builds the
// draw list (Effects, so it is ready before anything renders). Nothing here
// draws, so it runs the same headless, only without the list nobody reads.
//
// Draw items carry the object's z rotation as it is in world space:
// counter-clockwise on screen.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Letterbox.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Button;
class Canvas;
class Image;
class Label;

// Width of a run of text in canvas pixels.
using TextMeasure = std::function<float(std::string_view text, float size, bool bold)>;

class UiModule : public EngineModule {
public:
    explicit UiModule(Engine& engine);
    ~UiModule() override;
    UiModule(const UiModule&) = delete;  // canvases and buttons point back at it
    UiModule& operator=(const UiModule&) = delete;
    // Just after InputModule.
    int order() const override { return -90; }
    void BeginFrame() override;
    void Effects(float deltaTime) override;

    // One pointer at canvas coordinates. True when an active, interactable
    // element took it: a press taken on Began keeps the whole touch, through
    // its moves and its end, so the play never sees it.
    bool HandlePointer(TouchPhase phase, Vector2 canvasPos);
    // The button a press at `canvasPos` would land on: the topmost element there, when it
    // belongs to one (usable or not); none when nothing is there or it only blocks.
    Button* ButtonAt(Vector2 canvasPos);
    // The UI holds this finger this frame (checked by whatever reads touches for the play).
    bool TouchTaken(int fingerId) const { return takenFinger_ >= 0 && takenFinger_ == fingerId; }
    // The platform hands every pointer to HandlePointer before it becomes a touch
    // (a window's pointer router): the frame then stops reading touches for the
    // UI, so no press is seen twice.
    void SetPointersRouted(bool routed) { pointersRouted_ = routed; }
    bool pointersRouted() const { return pointersRouted_; }

    // Lays out every canvas now (the frame does it in Effects; presses do it first too).
    void Layout();
    // Back to front, as of the last Effects. Nothing is listed until something first
    // reads it (a headless run never does): that read builds it on the spot, and from
    // then on every frame's Effects does.
    const UiDrawList& drawList();
    // The canvas fitted into the current screen (Screen::width() x Screen::height()),
    // and a screen point (y up from its bottom-left corner) on it and back.
    Letterbox letterbox() const;
    Vector2 ScreenToCanvas(Vector2 screen) const { return letterbox().SurfaceToCanvas(screen); }
    Vector2 CanvasToScreen(Vector2 canvas) const { return letterbox().CanvasToSurface(canvas); }
    // Used to place runs of rich text; the text renderer can install its own.
    void setTextMeasure(TextMeasure measure);
    // Every label's text this much larger (a reading aid), as far as its box has room for it.
    void setFontScale(float scale);
    float fontScale() const { return fontScale_; }
    // A rough width for headless runs: half the size per character, a little more in bold.
    static float EstimateTextWidth(std::string_view text, float size, bool bold);

private:
    friend class Button;
    friend class Canvas;
    struct Frame {
        Vector2 offset{0, 0}, scale{1, 1};
        Vector2 Apply(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
        Rect Apply(const Rect& r) const {
            return {offset.x + scale.x * r.x, offset.y + scale.y * r.y, scale.x * r.width, scale.y * r.height};
        }
    };
    struct Branch {
        Rect parent;
        Frame frame;
        float alpha = 1, rotation = 0;
        bool interactable = true, blocks = true;
        Button* button = nullptr;  // the nearest enclosing button
    };
    struct HitBox {
        Rect rect;
        Button* button;  // none: it only blocks
    };
    void layout(bool draw);
    void visit(GameObject& go, const Branch& in, const float* placedX, bool isCanvas, bool draw);
    void drawImage(const Image& img, const Rect& r, const Branch& b);
    void drawLabel(const Label& label, const Rect& r, const Branch& b, float textScale);
    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);
    void addButton(Button* b);
    void removeButton(Button* b);
    Button* buttonFor(const Image& img) const;

    friend void detail::NoteLayoutWrite();
    Engine& engine_;
    ChangeJournal::Reader reader_;
    // Changing writes to the layout fields of this engine's elements.
    uint64_t fieldWrites_ = 0;
    std::vector<Canvas*> canvases_;
    std::vector<Button*> buttons_;
    UiDrawList drawList_;
    bool drawListRead_ = false;
    std::vector<HitBox> hits_;
    std::vector<Canvas*> roots_;  // reused by each layout
    TextMeasure measure_;
    float fontScale_ = 1;
    unsigned stamp_ = 0;
    // What the last layout saw: a canvas or button came or went since, and the change counts.
    bool layoutDirty_ = true;
    uint64_t seenFollowed_ = 0, seenFields_ = 0;
    // The press in progress.
    bool captured_ = false;
    Ref<Button> pressed_;
    bool pressedInside_ = false;
    // The touch that the UI follows, and the finger it took.
    int trackedFinger_ = -1;
    int takenFinger_ = -1;
    bool releaseTaken_ = false;
    bool pointersRouted_ = false;
};

}  // namespace engine::ui
