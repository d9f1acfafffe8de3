#pragma once
// The desktop window: SDL video, a resizable portrait window with a renderer
// (accelerated when there is one, software otherwise), and its events turned
// into the engine's: pointers become touches (through the PointerRouter, the
// UI first), focus loss and minimising pause the app, closing quits it, F11
// toggles full screen and Esc is the back key. It opens fitted to the usable
// area of its display, or where the last run left it (WindowPlacement.h).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/Letterbox.h"
#include "engine/window/WindowPlacement.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

struct WindowOptions {
    std::string title = "Quellora";
    int width = 540, height = 960;
    bool vsync = true;
    bool software = false;  // force SDL's software renderer
    // Keeps the window's size, place and full-screen state in the preference store for the next run.
    bool remember = false;
};

class SdlWindow {
public:
    // Opens the window on `engine`; none when there is no display (`error` says why, in one line).
    static std::unique_ptr<SdlWindow> Open(Engine& engine, const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;  // owns the SDL window
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Takes every pending event; call before each Engine::Step.
    void PumpEvents();
    // Focus lost or minimised: the loop should wait (WaitForEvents) instead of stepping.
    bool paused() const { return paused_; }
    // Sleeps until an event arrives or `ms` pass.
    void WaitForEvents(int ms);
    void ToggleFullscreen();
    // The window's icon from an SVG drawing (through the art cache when one is set).
    void SetIcon(const std::string& svgFile);

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    const std::string& rendererName() const { return rendererName_; }
    bool vsync() const { return vsync_; }
    // The play area in the window as it is now.
    Letterbox letterbox() const;
    PointerRouter& pointers() { return router_; }

    // Esc (and a phone's back key).
    std::function<void()> onBack;

private:
    SdlWindow(Engine& engine, SDL_Window* w, SDL_Renderer* r);
    void handle(const SDL_Event& e);
    // The window's place and size while it is neither full screen nor maximised.
    void noteNormalPlace();
    void savePlace();
    // Once the window manager's frame is known, moves the window to where it fits within it.
    void settlePlace();
    void setPaused(bool paused);
    void updateScreenSize();

    Engine& engine_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    PointerRouter router_;
    std::string rendererName_;
    bool vsync_ = false;
    bool paused_ = false;
    bool remember_ = false;
    int normalX_ = 0, normalY_ = 0, normalW_ = 0, normalH_ = 0;
    PlacementRequest place_;
    bool settled_ = true;
    int settleChecks_ = 0;
};

}  // namespace engine
