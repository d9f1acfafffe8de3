/*
 * Assembles the frame's UI list, when the backend wants one, and hands it to the backend with the
 * renderers and the main camera.
 */
#include "engine/render/RenderBackend.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"

namespace engine {

RenderOutput::RenderOutput(Engine& engine) : engine_(engine), backend_(std::make_unique<NullRenderBackend>()) {}

void RenderOutput::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // Null selects the null backend, so Render can use backend_ unchecked.
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

int RenderOutput::AddUiProvider(UiProvider provider) {
    providers_.emplace_back(nextProvider_, std::move(provider));
    return nextProvider_++;
}

void RenderOutput::RemoveUiProvider(int id) {
    std::erase_if(providers_, [&](auto& p) { return p.first == id; });
}

void RenderOutput::Render() {
    if (backend_->wantsDrawList()) {
        // Copied afresh each frame, so items appended by providers do not pile up in uiList_.
        frameList_ = uiList_;
        // By index: a provider may add or remove providers while it runs.
        for (size_t i = 0; i < providers_.size(); ++i)
            if (auto provider = providers_[i].second) provider(frameList_);
    } else {
        frameList_.clear();
    }
    backend_->DrawFrame(engine_.module<RendererModule>(), Camera::main(), frameList_);
    ++framesDrawn_;
}

}  // namespace engine
