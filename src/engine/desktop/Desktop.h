#pragma once
// The backends built on desktop libraries (the window and its drawing and text, the
// sound device, SVG art, PNG files, HTTP) live in two modules beside the game's
// binary, opened the first time one of them is asked for: a headless run maps
// none of those libraries. Programs that link the backends in (tests, benchmarks)
// use their own copies and open nothing. A module that is missing or broken ends
// the program with one line on stderr and exit status 1.
//
// The lower modules never call here: RegisterBackends puts the sound device, the
// PNG coder and the HTTP transport into the slots audio, render and web keep for
// them. The window, the art and the browser are asked for here by the app.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/Letterbox.h"
#include "engine/render/RgbImage.h"
#include "engine/render/SvgArt.h"
#include "engine/window/SdlWindow.h"

namespace engine {

class AudioBackend;
class Engine;
class HttpTransport;
class RenderBackend;

namespace desktop {

// Fills the backend slots of the lower modules (each still opens its module only
// when first used). The app calls it at start; programs that link the backends in
// have it done before main (LinkedBackends.cpp).
void RegisterBackends();

// The game window as the app's loop sees it (SdlWindow in the module).
class Window {
public:
    virtual ~Window() = default;
    virtual void PumpEvents() = 0;
    virtual bool paused() const = 0;
    virtual void WaitForEvents(int ms) = 0;
    virtual void ToggleFullscreen() = 0;
    // The icon the title bar and the task switcher show, from an SVG drawing.
    virtual void SetIcon(const std::string& svgFile) = 0;
    virtual const std::string& rendererName() const = 0;
    virtual bool vsync() const = 0;
    virtual Letterbox letterbox() const = 0;
    virtual PointerRouter& pointers() = 0;
    // Draws into this window; UI art keys are looked up with `sprites`.
    virtual std::unique_ptr<RenderBackend> MakeRenderBackend(std::function<SpriteRef(const std::string&)> sprites) = 0;

    // Esc (and a phone's back key).
    std::function<void()> onBack;
};

// None when there is no display (`error` says why, in one line).
std::unique_ptr<Window> OpenWindow(Engine& engine, const WindowOptions& options, std::string& error);
// None, with a log line, when no sound device opens.
std::unique_ptr<AudioBackend> OpenAudio(int frequency = 44100);
// As engine::RasterizeArtFolder, reading and filling the drawings' cache in `cacheDir`
// (engine::SetArtCache; empty: no cache).
std::vector<RasterizedArt> RasterizeArtFolder(const std::string& dir, float pixelsPerUnit, int threads,
                                              ArtPixels when = ArtPixels::Now, const std::string& cacheDir = {});
// Encodes `image` as PNG into `bytes`; false with `error` set on failure.
bool EncodePng(const RgbImage& image, std::string& bytes, std::string& error);
std::optional<RgbImage> LoadPng(const std::string& path);
// From the web module (libcurl).
std::unique_ptr<HttpTransport> MakeHttpTransport();

// Whether OpenUrl hands `url` on: an http or https address with a host, and no spaces or
// control characters.
bool IsWebUrl(std::string_view url);
// Opens a web address in the system's browser (the desktop module's SDL_OpenURL). Anything
// IsWebUrl refuses is not opened, with one log line; false then or when the opening failed.
bool OpenUrl(const std::string& url);

}  // namespace desktop
}  // namespace engine
