// The desktop module's exports: the SDL window, drawing and sound device, the SVG
// rasteriser, PNG files and the browser, behind the loader's types.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <type_traits>

#include "engine/audio/SdlAudioBackend.h"
#include "engine/desktop/ModuleExports.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/SvgArt.h"
#include "engine/window/SdlWindow.h"

namespace engine::desktop {

namespace {

// Adapts an SdlWindow to the Window interface: it owns the window and passes calls through to it,
// so callers hold no SDL types.
class SdlWindowFront : public Window {
public:
    explicit SdlWindowFront(std::unique_ptr<SdlWindow> window) : window_(std::move(window)) {
        // The handler reads onBack when it fires, not now, so the caller can set or replace it
        // after the window is open. It captures this, so the front must stay at one address.
        window_->onBack = [this] {
            if (onBack) onBack();
        };
    }
    void PumpEvents() override { window_->PumpEvents(); }
    bool paused() const override { return window_->paused(); }
    void WaitForEvents(int ms) override { window_->WaitForEvents(ms); }
    void ToggleFullscreen() override { window_->ToggleFullscreen(); }
    void SetIcon(const std::string& svgFile) override { window_->SetIcon(svgFile); }
    const std::string& rendererName() const override { return window_->rendererName(); }
    bool vsync() const override { return window_->vsync(); }
    Letterbox letterbox() const override { return window_->letterbox(); }
    PointerRouter& pointers() override { return window_->pointers(); }
    std::unique_ptr<RenderBackend> MakeRenderBackend(std::function<SpriteRef(const std::string&)> sprites) override {
        auto backend = std::make_unique<SdlRenderBackend>(window_->renderer());
        backend->spriteLookup = std::move(sprites);
        return backend;
    }

private:
    std::unique_ptr<SdlWindow> window_;
};

}  // namespace

}  // namespace engine::desktop

using namespace engine;
using namespace engine::desktop;

extern "C" {

Window* quellora_open_window(Engine& engine, const WindowOptions& options, std::string& error) {
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(engine, options, error);
    // A failed open gives null and no front is built; otherwise the caller owns the raw pointer
    // and must delete it.
    return window ? new SdlWindowFront(std::move(window)) : nullptr;
}

AudioBackend* quellora_open_audio(int frequency) { return SdlAudioBackend::Open(frequency).release(); }

void quellora_rasterize_art_folder(const std::string& dir, float pixelsPerUnit, int threads, ArtPixels when,
                                   const std::string& cacheDir, std::vector<RasterizedArt>& out) {
    // The cache folder is set first, as RasterizeArtFolder does not get it as an argument.
    engine::SetArtCache(cacheDir);
    out = engine::RasterizeArtFolder(dir, pixelsPerUnit, threads, when);
}

bool quellora_encode_png(const RgbImage& image, std::string& bytes, std::string& error) {
    // The surface borrows image.pixels instead of copying them, so they must hold height rows of
    // width * 3 bytes without padding: 100 x 50 needs 300 bytes a row, 15000 in all. The
    // const_cast is there for SDL's non-const parameter.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                              image.height, 24, image.width * 3, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    // Into memory: the caller writes the file the way every whole-file write is made.
    SDL_RWops* out = SDL_AllocRW();
    if (!out) {
        SDL_FreeSurface(surface);
        error = SDL_GetError();
        return false;
    }
    // Emptied only now, so the two failures above leave the caller's bytes as they were; a failed
    // save below can leave part of a file in them.
    bytes.clear();
    out->type = SDL_RWOPS_UNKNOWN;
    // The callbacks are plain C function pointers and cannot capture, so the string's address
    // travels in data1.
    out->hidden.unknown.data1 = &bytes;
    out->size = [](SDL_RWops* rw) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    };
    out->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
        const auto size = static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
        // Written front to back only; asking where it stands is all a writer may do.
        return (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) ? size : -1;
    };
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // SDL counts objects here, not bytes: size 4 and count 2 append 8 bytes and return 2.
    out->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    out->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    // The final 1 has SDL_image close `out`, and the close callback above frees it, so `out` is
    // not touched again.
    const bool written = IMG_SavePNG_RW(surface, out, 1) == 0;
    SDL_FreeSurface(surface);
    if (!written) error = IMG_GetError();
    return written;
}

bool quellora_load_png(const std::string& path, RgbImage& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    // Whatever pixel format the file was loaded in becomes three bytes a pixel; alpha is dropped.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return false;
    out.width = rgb->w;
    out.height = rgb->h;
    out.pixels.resize(static_cast<size_t>(rgb->w) * rgb->h * 3);
    SDL_LockSurface(rgb);
    // Rows are copied one at a time because SDL may pad them: at width 5 a row has 15 bytes of
    // pixels but a pitch of 16, while out.pixels is packed tight.
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(out.pixels.data() + static_cast<size_t>(y) * rgb->w * 3,
                    static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch,
                    static_cast<size_t>(rgb->w) * 3);
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return true;
}

bool quellora_open_url(const std::string& url, std::string& error) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

}  // extern "C"

// The loader looks these up by name, and a C name carries no types, so a signature that drifts
// from ModuleExports.h has to stop the build here.
static_assert(std::is_same_v<decltype(quellora_open_window), OpenWindowFn>);
static_assert(std::is_same_v<decltype(quellora_open_audio), OpenAudioFn>);
static_assert(std::is_same_v<decltype(quellora_rasterize_art_folder), RasterizeArtFolderFn>);
static_assert(std::is_same_v<decltype(quellora_encode_png), EncodePngFn>);
static_assert(std::is_same_v<decltype(quellora_load_png), LoadPngFn>);
static_assert(std::is_same_v<decltype(quellora_open_url), OpenUrlFn>);
