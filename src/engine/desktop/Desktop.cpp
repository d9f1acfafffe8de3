#include "engine/desktop/Desktop.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "engine/audio/AudioBackend.h"
#include "engine/desktop/HttpTransport.h"
#include "engine/desktop/ModuleExports.h"
#include "engine/render/RenderBackend.h"

namespace engine::desktop {

namespace {

struct Module {
    const char* file;
    std::once_flag once;
    void* handle = nullptr;
};

Module desktopModule{"quellora-desktop.so", {}, nullptr};
Module webModule{"quellora-web.so", {}, nullptr};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "quellora: %s\n", what.c_str());
    std::fflush(stderr);
    std::exit(1);
}

// Beside the running binary, never a search path: what is loaded is what was built with it.
void* open(Module& m) {
    std::call_once(m.once, [&m] {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) fail(std::string("can't find the game's own folder to load ") + m.file + " (" + ec.message() + ")");
        const std::string path = (self.parent_path() / m.file).string();
        m.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m.handle) {
            const char* why = dlerror();
            fail(std::string("can't load a module of the game: ") + (why ? why : path.c_str()) +
                 " (it is built with the game, beside its binary)");
        }
    });
    return m.handle;
}

template <class Fn>
Fn* factory(Module& m, const char* symbol) {
    // Linked into this program (a test or benchmark): nothing to open.
    void* found = dlsym(RTLD_DEFAULT, symbol);
    if (!found) found = dlsym(open(m), symbol);
    if (!found) fail(std::string(m.file) + " has no " + symbol + "; it is not the one built with this game");
    return reinterpret_cast<Fn*>(found);
}

}  // namespace

std::unique_ptr<Window> OpenWindow(Engine& engine, const WindowOptions& options, std::string& error) {
    static auto* const fn = factory<OpenWindowFn>(desktopModule, kOpenWindow);
    return std::unique_ptr<Window>(fn(engine, options, error));
}

std::unique_ptr<AudioBackend> OpenAudio(int frequency) {
    static auto* const fn = factory<OpenAudioFn>(desktopModule, kOpenAudio);
    return std::unique_ptr<AudioBackend>(fn(frequency));
}

std::vector<RasterizedArt> RasterizeArtFolder(const std::string& dir, float pixelsPerUnit, int threads, ArtPixels when,
                                              const std::string& cacheDir) {
    static auto* const fn = factory<RasterizeArtFolderFn>(desktopModule, kRasterizeArtFolder);
    std::vector<RasterizedArt> out;
    fn(dir, pixelsPerUnit, threads, when, cacheDir, out);
    return out;
}

bool SavePng(const RgbImage& image, const std::string& path, std::string& error) {
    static auto* const fn = factory<SavePngFn>(desktopModule, kSavePng);
    return fn(image, path, error);
}

std::optional<RgbImage> LoadPng(const std::string& path) {
    static auto* const fn = factory<LoadPngFn>(desktopModule, kLoadPng);
    RgbImage image;
    if (!fn(path, image)) return std::nullopt;
    return image;
}

std::unique_ptr<HttpTransport> MakeHttpTransport() {
    static auto* const fn = factory<MakeHttpTransportFn>(webModule, kMakeHttpTransport);
    return std::unique_ptr<HttpTransport>(fn());
}

}  // namespace engine::desktop
