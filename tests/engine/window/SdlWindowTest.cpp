#include "engine/window/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "common/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/io/PreferenceStore.h"

using namespace engine;

namespace {

// SDL's dummy video driver: one 1024 x 768 display, real windows with nothing shown.
class SdlWindowPlace : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void TearDown() override { ::unsetenv("SDL_VIDEODRIVER"); }

    std::unique_ptr<Engine> engine() {
        EngineOptions o;
        o.persistentDataPath = dir.path();
        o.temporaryCachePath = dir.file("cache");
        return std::make_unique<Engine>(o);
    }
    std::unique_ptr<SdlWindow> open(Engine& e, bool remember) {
        WindowOptions w;
        w.remember = remember;
        w.software = true;
        std::string error;
        auto window = SdlWindow::Open(e, w, error);
        EXPECT_TRUE(window) << error;
        return window;
    }
    // x, y, width, height.
    static std::tuple<int, int, int, int> rectOf(const SdlWindow& w) {
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(w.window(), &x, &y);
        SDL_GetWindowSize(w.window(), &width, &height);
        return {x, y, width, height};
    }
    static bool fullscreen(const SdlWindow& w) { return (SDL_GetWindowFlags(w.window()) & SDL_WINDOW_FULLSCREEN) != 0; }

    testing_support::TempFolder dir;
};

}  // namespace

TEST_F(SdlWindowPlace, FirstWindowFitsTheDisplayAndNothingIsKeptUnlessAsked) {
    auto e = engine();
    {
        auto w = open(*e, false);
        ASSERT_TRUE(w);
        EXPECT_EQ(rectOf(*w), std::make_tuple((1024 - 432) / 2, 0, 432, 768));
    }
    EXPECT_FALSE(e->preferences().HasKey("window_width"));
}

TEST_F(SdlWindowPlace, SizePlaceAndFullScreenComeBackTheNextRun) {
    {
        auto e = engine();
        auto w = open(*e, true);
        ASSERT_TRUE(w);
        SDL_SetWindowSize(w->window(), 300, 500);
        SDL_SetWindowPosition(w->window(), 40, 30);
        w->PumpEvents();
        w->ToggleFullscreen();
        w->PumpEvents();
        EXPECT_TRUE(fullscreen(*w));
    }
    {
        auto e = engine();  // the next run reads the file the last one saved
        auto w = open(*e, true);
        ASSERT_TRUE(w);
        EXPECT_TRUE(fullscreen(*w));
        // Leaving full screen goes back to the window the player had, not a fresh one.
        w->ToggleFullscreen();
        w->PumpEvents();
        EXPECT_EQ(rectOf(*w), std::make_tuple(40, 30, 300, 500));
    }
    {
        auto e = engine();
        auto& prefs = e->preferences();
        EXPECT_EQ(prefs.GetInt("window_fullscreen", -1), 0);
        // A place the display no longer has: the window comes back onto it, shrunk to fit.
        prefs.SetInt("window_x", 5000);
        prefs.SetInt("window_width", 2000);
        prefs.SetInt("window_height", 2000);
        ASSERT_TRUE(prefs.Save());
    }
    auto e = engine();
    auto w = open(*e, true);
    ASSERT_TRUE(w);
    // Its display gone, it is shrunk to fit and put in the middle of the one left.
    EXPECT_EQ(rectOf(*w), std::make_tuple(128, 0, 768, 768));
}
