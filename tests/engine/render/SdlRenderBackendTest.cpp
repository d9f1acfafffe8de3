#include "engine/render/SdlRenderBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SvgArt.h"

using namespace engine;

namespace {

const std::string kFixtures = std::string(QUELLORA_SOURCE_DIR) + "/tests/window/art";

TextureRef solid(int size, unsigned char r, unsigned char g, unsigned char b) {
    auto t = std::make_shared<Texture>();
    t->name = "solid";
    t->width = t->height = size;
    t->rgba.resize(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < t->rgba.size(); i += 4)
        t->rgba[i] = r, t->rgba[i + 1] = g, t->rgba[i + 2] = b, t->rgba[i + 3] = 255;
    return t;
}

SpriteRenderer* place(TextureRef texture, float pixelsPerUnit, Vector2 at, int order) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    sprite->pixelsPerUnit = pixelsPerUnit;
    auto* go = GameObject::Create("pic");
    go->transform().setLocalPosition({at.x, at.y, 0});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = order;
    return sr;
}

// SDL's software renderer on its dummy video driver: real textures and targets, no display.
class SdlBackend : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("backend", 0, 0, 90, 160, 0);
        ASSERT_TRUE(window_) << SDL_GetError();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_TRUE(renderer_) << SDL_GetError();
    }
    void TearDown() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The 90 x 160 window shows 5.625 x 10 units: world to its pixels.
    static std::array<int, 3> rgbAt(const RgbImage& frame, Vector2 world) {
        const int x = static_cast<int>((world.x / 2.8125f + 1) * 45), y = static_cast<int>((1 - world.y / 5) * 80);
        const uint8_t* p = frame.at(x, y);
        return {p[0], p[1], p[2]};
    }
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace

// Small pictures share an atlas page, a large one and one wider than a page have textures of
// their own (the opaque one drawn without blending), a drawing comes without pixels and is drawn
// from its file when shown. All are seen where they belong, again after a lost device gives
// every texture up.
TEST_F(SdlBackend, PicturesAndDrawingsComeBackAfterALostDevice) {
    Engine eng;
    auto* cam = GameObject::Create("cam");
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>()->backgroundColor = Color(0, 0, 0, 1);
    auto owned = std::make_unique<SdlRenderBackend>(renderer_);
    SdlRenderBackend* backend = owned.get();
    eng.module<RenderOutput>().SetBackend(std::move(owned));

    const Vector2 redAt(-1.4f, 2.5f), greenAt(1.4f, 2.5f), splashAt(0, -2.5f);
    TextureRef splash;
    for (const auto& a : RasterizeArtFolder(kFixtures, 96, 1, ArtPixels::OnFirstUse))
        if (a.entry.key == "blood_splash") splash = a.texture;
    ASSERT_TRUE(splash);
    ASSERT_TRUE(IsUndrawnSvg(*splash));
    place(splash, 96, splashAt, 0);
    place(solid(200, 255, 0, 0), 100, redAt, 1);
    place(solid(200, 0, 255, 0), 100, greenAt, 2);
    // Large and opaque: a texture of its own, drawn without blending.
    const Vector2 blueAt(0, 0.5f);
    place(solid(300, 0, 0, 255), 300, blueAt, 3);
    // A strip wider than a page, along the bottom.
    const Vector2 stripAt(0, -4.5f);
    auto strip = std::make_shared<Texture>();
    strip->name = "strip";
    strip->width = 1200;
    strip->height = 40;
    strip->rgba.assign(1200 * 40 * 4, 255);
    place(strip, 200, stripAt, 4);

    auto check = [&](const char* when) {
        eng.Step(1.0f / 60);
        auto frame = ScreenCapture::ReadFrame(eng);
        ASSERT_TRUE(frame) << when;
        EXPECT_EQ(rgbAt(*frame, redAt), (std::array<int, 3>{255, 0, 0})) << when;
        EXPECT_EQ(rgbAt(*frame, greenAt), (std::array<int, 3>{0, 255, 0})) << when;
        EXPECT_EQ(rgbAt(*frame, splashAt), (std::array<int, 3>{255, 255, 255})) << when;
        EXPECT_EQ(rgbAt(*frame, blueAt), (std::array<int, 3>{0, 0, 255})) << when;
        EXPECT_EQ(rgbAt(*frame, stripAt), (std::array<int, 3>{255, 255, 255})) << when;
        EXPECT_EQ(rgbAt(*frame, {0, -1}), (std::array<int, 3>{0, 0, 0})) << when;
    };
    check("first frame");
    EXPECT_EQ(backend->pageCount(), 1);
    EXPECT_EQ(backend->ownTextureCount(), 2);
    EXPECT_EQ(backend->drawnOnUse(), 1);
    EXPECT_TRUE(splash->rgba.empty()) << "only the GPU copy of a drawing is kept";

    SDL_Event lost{};
    lost.type = SDL_RENDER_DEVICE_RESET;
    ASSERT_EQ(SDL_PushEvent(&lost), 1);
    check("after a lost device");
    EXPECT_EQ(backend->rebuilds(), 1);
    EXPECT_EQ(backend->drawnOnUse(), 2) << "the drawing was drawn again from its file";
    eng.module<RenderOutput>().SetBackend(nullptr);
}
