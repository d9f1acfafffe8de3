#pragma once
// Drawing backends and the frame's drawing step. The app picks the backend at
// engine start (SDL in a window; the null one headless, which draws nothing);
// game code never asks which one runs.
//
// The UI toolkit hands its draw list over in one of two ways (both are drawn,
// over the world, in this order):
//   RenderOutput::SetUiDrawList(list)   - once per frame, before the render phase;
//                                         the list stays until replaced.
//   RenderOutput::AddUiProvider(fn)     - fn(list) appends its items at draw time,
//                                         every frame, until RemoveUiProvider(id).
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RgbImage.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Camera;
class RendererModule;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // One frame: the world as `camera` sees it (none: just the background), then the UI over it.
    virtual void DrawFrame(const RendererModule& renderers, const Camera* camera, const ui::UiDrawList& ui) = 0;
    // The last frame drawn, in output pixels; false when there is none (nothing is drawn headless).
    virtual bool ReadPixels(RgbImage& out) {
        (void)out;
        return false;
    }
    // False when the UI list handed to DrawFrame is never looked at: the frame then
    // neither copies it nor asks the providers for theirs.
    virtual bool wantsDrawList() const { return true; }
    // False when nothing is drawn: what only the picture needs can be left undone.
    virtual bool drawsFrames() const { return true; }
    // The width in canvas pixels of a run of text as this backend draws it (for the UI's
    // placing and fitting), or none when it has no fonts of its own. Valid while the backend lives.
    using TextWidth = std::function<float(std::string_view text, float canvasSize, bool bold)>;
    virtual TextWidth textWidth() { return {}; }
};

class NullRenderBackend : public RenderBackend {
public:
    void DrawFrame(const RendererModule&, const Camera*, const ui::UiDrawList&) override {}
    bool wantsDrawList() const override { return false; }
    bool drawsFrames() const override { return false; }
};

class RenderOutput : public EngineModule {
public:
    explicit RenderOutput(Engine& engine);
    // After RendererModule (50), which advances trails and particles.
    int order() const override { return 60; }
    void Render() override;

    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }
    // This frame will be drawn (effects that keep their objects' poses elsewhere write them in first).
    bool drawsFrames() const { return backend_->drawsFrames(); }

    void SetUiDrawList(ui::UiDrawList list) { uiList_ = std::move(list); }
    using UiProvider = std::function<void(ui::UiDrawList&)>;
    int AddUiProvider(UiProvider provider);
    void RemoveUiProvider(int id);

    // Frames handed to the backend so far.
    int framesDrawn() const { return framesDrawn_; }

private:
    Engine& engine_;
    std::unique_ptr<RenderBackend> backend_;
    ui::UiDrawList uiList_, frameList_;
    std::vector<std::pair<int, UiProvider>> providers_;
    int nextProvider_ = 1;
    int framesDrawn_ = 0;
};

}  // namespace engine
