/*
 * Checks reading a drawn frame back as RGB pixels. Without a backend there is no frame; with SDL's
 * software renderer the frame has the window's size and the colours that were drawn. The second
 * test builds SDL's video, window and renderer before the engine and takes them down in the
 * reverse order, because the backend draws through a renderer that the test owns.
 */
#include "engine/render/ScreenCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderers.h"
#include "engine/render/SdlRenderBackend.h"

using namespace engine;

TEST(ScreenCapture, HeadlessThereIsNoFrame) {
    Engine eng;
    eng.Step(1.0f / 60);
    EXPECT_FALSE(ScreenCapture::ReadFrame(eng));
    // The output module alone, with no backend set, must still give no frame.
    eng.module<RenderOutput>();
    eng.Step(1.0f / 60);
    EXPECT_FALSE(ScreenCapture::ReadFrame(eng));
}

// SDL's own software renderer on its dummy video driver: real drawing, no display.
TEST(ScreenCapture, ReadsBackTheFrameAsDrawn) {
    // Set before SDL's video starts, since that is when the driver is chosen; the 1 replaces a
    // value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("capture", 0, 0, 90, 160, 0);
    ASSERT_TRUE(window) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_TRUE(renderer) << SDL_GetError();
    {
        // This scope ends the engine before the renderer and window are destroyed.
        Engine eng;
        auto* go = GameObject::Create("cam");
        go->setTag("MainCamera");
        go->AddComponent<Camera>()->backgroundColor = Color(1, 0, 0, 1);
        auto& output = eng.module<RenderOutput>();
        output.SetBackend(std::make_unique<SdlRenderBackend>(renderer));
        // A plain green block over the top-left quarter of the canvas.
        ui::UiDrawItem block;
        block.x = 0;
        block.y = 0;
        // The canvas is 1080 x 1920, so 12 canvas pixels make one window pixel here: the block
        // covers x 0 to 44 and y 0 to 79.
        block.width = 540;
        block.height = 960;
        block.color = Color(0, 1, 0, 1);
        output.SetUiDrawList({block});
        eng.Step(1.0f / 60);

        auto frame = ScreenCapture::ReadFrame(eng);
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->width, 90);
        ASSERT_EQ(frame->height, 160);
        ASSERT_EQ(frame->pixels.size(), 90u * 160 * 3);
        auto rgb = [&](int x, int y) {
            const uint8_t* p = frame->at(x, y);
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        // Were the rows upside down or the columns mirrored, this point would fall on the red
        // background.
        EXPECT_EQ(rgb(10, 10), (std::array<int, 3>{0, 255, 0}));
        EXPECT_EQ(rgb(80, 150), (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(rgb(80, 10), (std::array<int, 3>{255, 0, 0}));
        output.SetBackend(nullptr);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
