#pragma once
// A world with a camera, painted through the real world painter into a Painter.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Painter.h"
#include "engine/render/RendererModule.h"
#include "engine/render/Renderers.h"

namespace test_support {

// A w x h picture with no pixels: the painters need only its size.
inline engine::SpriteRef PictureOfSize(int w, int h, float ppu = 100) {
    auto s = std::make_shared<engine::Sprite>();
    s->texture = std::make_shared<engine::Texture>();
    s->texture->width = w;
    s->texture->height = h;
    s->pixelsPerUnit = ppu;
    return s;
}

// The camera is 10 units high on a 540 x 960 view; `Source` hands out the texture ids.
template <class Source>
struct PaintedWorld {
    engine::Engine engine;
    engine::Camera* camera;
    engine::Letterbox box = engine::Letterbox::Fit(540, 960, 540, 960);
    Source source;
    engine::Painter out;
    PaintedWorld() {
        engine::GameObject* go = engine::GameObject::Create("cam");
        go->setTag("MainCamera");
        camera = go->AddComponent<engine::Camera>();
        camera->orthographicSize = 5;
    }
    void paintInto() {
        out.Clear();
        engine::PaintWorld(engine.module<engine::RendererModule>(), *camera, box, source, out);
    }
};

}  // namespace test_support
