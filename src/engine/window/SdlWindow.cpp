/*
 * Opens the SDL window and renderer, feeds SDL's events to the engine and keeps the window's place
 * between runs. Open checks for a display, asks PlaceWindow for a rectangle, and hands the window
 * and renderer to an SdlWindow, whose destructor saves the place and releases them. Afterwards
 * PumpEvents drives everything: it passes each event to handle, corrects the first placement once
 * the frame is known, and keeps the engine's resolution in step with the letterbox. The normal
 * place is tracked apart from the current one, so full screen or maximising doesn't overwrite it.
 */
#include "engine/window/SdlWindow.h"

#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/PreferenceStore.h"
#include "engine/render/SvgArt.h"
#include "engine/window/WindowPlacement.h"

namespace engine {

namespace {
#ifdef __EMSCRIPTEN__
constexpr bool kCanvasPage = true;
#else
constexpr bool kCanvasPage = false;
#endif

// savePlace writes these keys and the next Open reads them, so renaming one loses the value
// already stored under it.
const char* const kPlaceX = "window_x";
const char* const kPlaceY = "window_y";
const char* const kPlaceWidth = "window_width";
const char* const kPlaceHeight = "window_height";
const char* const kPlaceFullscreen = "window_fullscreen";

// A display that gives no usable bounds counts with its full bounds, and one that gives neither is
// left out. A failed display count is negative, so the loop doesn't run and the list is empty.
std::vector<ScreenRect> usableAreas() {
    std::vector<ScreenRect> out;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
            out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

std::optional<ScreenRect> savedPlace(PreferenceStore& prefs) {
    // Both size keys must exist for a place to count as saved. A stored size of zero or less still
    // gets through here, and PlaceWindow then treats it as no saved place.
    if (!prefs.HasKey(kPlaceWidth) || !prefs.HasKey(kPlaceHeight)) return std::nullopt;
    return ScreenRect{prefs.GetInt(kPlaceX), prefs.GetInt(kPlaceY), prefs.GetInt(kPlaceWidth),
                      prefs.GetInt(kPlaceHeight)};
}

// The title bar and the task switcher show it; without one they show a blank square. A page's
// tab shows the page's own.
void setIcon(SDL_Window* window, const std::string& file) {
    if (kCanvasPage) return;
    const TextureRef icon = RasterizeSvg(file, 128, 128);  // logs its own failure
    if (!icon) return;
    // The surface only borrows the icon's pixels, so icon must outlive it. A row is 128 * 4 = 512
    // bytes when the drawing comes back at the size asked for.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->width, icon->height, 32,
                                                              icon->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(Engine& engine, const WindowOptions& options, std::string& error) {
    // A variable that is set but empty counts as not set.
    auto set = [](const char* v) {
        const char* e = SDL_getenv(v);
        return e && *e;
    };
    // Probing for a display where none is set only prints the drivers' complaints; a page
    // always has its canvas.
    if (!kCanvasPage && !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "no display to open the game window on (set DISPLAY or WAYLAND_DISPLAY)";
        return nullptr;
    }
    // With high DPI allowed, the renderer's output can have more pixels than the window has units,
    // which is why letterbox measures both.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Touches arrive as finger events; the mouse is handled on its own.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // With both conversions off, one touch or click can't arrive twice, once as a finger and once
    // as a mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open the game window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    // With no display SDL falls back to drivers that show nothing; only take one when asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // SDL_VIDEODRIVER=dummy passes, because the driver in use is then the one named; the same
    // driver reached by fallback is turned down.
    if (!kCanvasPage && (driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error = "no display to open the game window on (set DISPLAY or WAYLAND_DISPLAY)";
        // From here on each failure undoes what was set up before it, since no SdlWindow exists
        // yet to do so.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    PreferenceStore* prefs = options.remember ? &engine.preferences() : nullptr;
    PlacementRequest place;
    place.displays = usableAreas();
    place.width = options.width;
    place.height = options.height;
    if (prefs) place.saved = savedPlace(*prefs);
    // The frame is still all zeros at this point, so this is a first estimate that settlePlace may
    // correct. With the default 540 x 960 on a 1280 x 720 area the scale is 0.75, which gives 405
    // x 720 at x = (1280 - 405) / 2 = 437.
    ScreenRect at = PlaceWindow(place);
    // Without displays PlaceWindow answers 0, 0, so SDL is asked to centre the window instead.
    if (place.displays.empty()) at.x = at.y = SDL_WINDOWPOS_CENTERED;
    SDL_Window* w = SDL_CreateWindow(options.title.c_str(), at.x, at.y, at.w, at.h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        error = std::string("can't open the game window (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // The window is created at its normal size first and made full screen after, so at still holds
    // the place to return to.
    if (prefs && prefs->GetInt(kPlaceFullscreen, 0) == 1) SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The same minimum as PlacementRequest's defaults; the two must agree, or SDL could enlarge a
    // window that PlaceWindow had fitted.
    SDL_SetWindowMinimumSize(w, 180, 320);
    const Uint32 vs = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* r = nullptr;
    if (!options.software) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | vs);
    // Reached when software was asked for or no accelerated renderer could be made. It doesn't ask
    // for vsync, so vsync_ is read from the renderer below and not from the options.
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = std::string("can't draw in the game window (") + SDL_GetError() + ")";
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // The constructor is private, so make_unique can't call it. From here the destructor owns the
    // cleanup.
    std::unique_ptr<SdlWindow> win(new SdlWindow(engine, w, r));
    win->remember_ = prefs != nullptr;
    win->normalX_ = at.x, win->normalY_ = at.y, win->normalW_ = at.w, win->normalH_ = at.h;
    win->place_ = place;
    // With no display areas there is nothing to fit the frame into, so settling is skipped.
    win->settled_ = place.displays.empty();
    Log::Info("Window: " + std::to_string(at.w) + " x " + std::to_string(at.h) + " at " + std::to_string(at.x) + ", " +
              std::to_string(at.y) + (place.saved ? " (as the last run left it)" : ""));
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) == 0) {
        win->rendererName_ = info.name ? info.name : "";
        win->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    win->updateScreenSize();
    return win;
}

SdlWindow::SdlWindow(Engine& engine, SDL_Window* w, SDL_Renderer* r)
    : engine_(engine), window_(w), renderer_(r), router_(engine.module<InputModule>()) {}

SdlWindow::~SdlWindow() {
    // Saving comes first because it still queries the window; the renderer then goes before the
    // window it draws on.
    savePlace();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Takes the output size in pixels and the window size in the units pointer events use. On a
// display with a scale of 2, a 540 x 960 window can have an output of 1080 x 1920.
Letterbox SdlWindow::letterbox() const {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    return Letterbox::Fit(dw, dh, static_cast<float>(ww), static_cast<float>(wh));
}

void SdlWindow::SetIcon(const std::string& svgFile) { setIcon(window_, svgFile); }

void SdlWindow::noteNormalPlace() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // In these states the last normal values stay as they are. SDL_WINDOW_FULLSCREEN_DESKTOP
    // contains the SDL_WINDOW_FULLSCREEN bit, so this covers both kinds of full screen.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowPosition(window_, &normalX_, &normalY_);
    SDL_GetWindowSize(window_, &normalW_, &normalH_);
}

void SdlWindow::savePlace() {
    if (!remember_) return;
    // Closed while full screen, the window keeps its earlier normal place here, and the next run
    // opens full screen with that place to go back to.
    noteNormalPlace();
    auto& prefs = engine_.preferences();
    prefs.SetInt(kPlaceX, normalX_);
    prefs.SetInt(kPlaceY, normalY_);
    prefs.SetInt(kPlaceWidth, normalW_);
    prefs.SetInt(kPlaceHeight, normalH_);
    prefs.SetInt(kPlaceFullscreen, (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) ? 1 : 0);
    prefs.Save();
}

void SdlWindow::updateScreenSize() {
    const Letterbox b = letterbox();
    // Called after every pump, so the resolution is set only when the view's size differs from the
    // Screen's.
    if (b.viewWidth != Screen::width() || b.viewHeight != Screen::height())
        engine_.module<InputModule>().setResolution(b.viewWidth, b.viewHeight);
}

void SdlWindow::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Must come before the switch, since noteNormalPlace ignores a window that is already full
    // screen.
    if (!full) noteNormalPlace();
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (full && normalW_ > 0 && normalH_ > 0) {
        // Back to the window the player had, which not every window manager remembers.
        SDL_SetWindowSize(window_, normalW_, normalH_);
        SDL_SetWindowPosition(window_, normalX_, normalY_);
    }
    updateScreenSize();
}

void SdlWindow::setPaused(bool paused) {
    // Minimising can bring both a minimised and a focus-lost event; only the first changes
    // anything.
    if (paused == paused_) return;
    paused_ = paused;
    // Pointers held down are cancelled before the pause, as their release may never reach this
    // window.
    if (paused) router_.CancelAll();
    engine_.SetApplicationPaused(paused);
}

void SdlWindow::WaitForEvents(int ms) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms)) {
        // SDL_WaitEventTimeout has already taken this event off the queue, so it is handled here
        // before PumpEvents takes the rest.
        handle(e);
        PumpEvents();
    }
}

void SdlWindow::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // Runs once per pump until settled, which makes settleChecks_ a count of pumps and not of
    // time.
    if (!settled_) settlePlace();
    updateScreenSize();
}

void SdlWindow::settlePlace() {
    // The window manager tells its frame only once it has framed the window; a second without
    // one, there is none to allow for.
    WindowFrame& f = place_.frame;
    // SDL's order is top, left, bottom, right. The OR is zero only when all four are, which is
    // taken as a frame not known yet.
    if (SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0 ||
        (f.top | f.left | f.bottom | f.right) == 0) {
        // The 61st check without a frame gives up, about a second at 60 pumps a second.
        settled_ = ++settleChecks_ > 60;
        return;
    }
    settled_ = true;
    // Repeats the opening request, now with the frame. In the 1280 x 720 example a title bar 30
    // high leaves 690, so the window becomes 388 x 690 at 446, 30.
    const ScreenRect want = PlaceWindow(place_);
    // A full-screen window isn't moved; the corrected place is only noted for ToggleFullscreen to
    // restore.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
        normalX_ = want.x, normalY_ = want.y, normalW_ = want.w, normalH_ = want.h;
        return;
    }
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    if (ScreenRect{x, y, w, h} == want) return;
    // Now that SDL knows the frame it places the window's inside where it is asked to.
    SDL_SetWindowSize(window_, want.w, want.h);
    SDL_SetWindowPosition(window_, want.x, want.y);
    Log::Info("Window: " + std::to_string(want.w) + " x " + std::to_string(want.h) + " at " + std::to_string(want.x) +
              ", " + std::to_string(want.y) + " within the window manager's frame");
}

void SdlWindow::handle(const SDL_Event& e) {
    const Letterbox box = letterbox();
    switch (e.type) {
        case SDL_QUIT:
            engine_.Quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    setPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    setPaused(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The engine learns the new size at once, so later events in the same pump
                    // meet the updated resolution.
                    updateScreenSize();
                    noteNormalPlace();
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    noteNormalPlace();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            // Holding F11 down toggles once, not at every key repeat.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && onBack) onBack();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            // Also valid for motion events, as SDL keeps which at the same position in both
            // structures.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // a finger, seen as a finger
            const bool motion = e.type == SDL_MOUSEMOTION;
            const Vector2 p(static_cast<float>(motion ? e.motion.x : e.button.x),
                            static_cast<float>(motion ? e.motion.y : e.button.y));
            const Vector2 screen = box.WindowToScreen(p), canvas = box.WindowToCanvas(p);
            // Moves are passed on whether or not a button is down; presses and releases count for
            // the left button only.
            if (motion) {
                router_.Move(PointerRouter::kMouse, screen, canvas);
            } else if (e.button.button == SDL_BUTTON_LEFT) {
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    router_.Press(PointerRouter::kMouse, screen, canvas);
                else
                    router_.Release(PointerRouter::kMouse, screen, canvas);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            const Vector2 p(e.tfinger.x * box.windowWidth, e.tfinger.y * box.windowHeight);
            // On a 540 x 960 window a finger at 0.5, 0.25 is at 270, 240, the same units as a
            // mouse position, so both go through the same mapping.
            const Vector2 screen = box.WindowToScreen(p), canvas = box.WindowToCanvas(p);
            const int64_t id = e.tfinger.fingerId < 0 ? -e.tfinger.fingerId + 1 : e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN)
                router_.Press(id, screen, canvas);
            else if (e.type == SDL_FINGERMOTION)
                router_.Move(id, screen, canvas);
            else
                router_.Release(id, screen, canvas);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
