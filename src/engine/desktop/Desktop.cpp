/*
 * Forwards requests for the window, sound, art, PNG files, HTTP and the browser to functions
 * looked up by symbol name, so that this code needs no link-time reference to them outside the
 * browser build. Each wrapper keeps the function it found in a local static, so the lookup runs
 * once, on the first call. A lookup that fails ends the process, which is why no wrapper tests its
 * function pointer. Objects arrive as raw pointers and leave here owned by a unique_ptr.
 */
#include "engine/desktop/Desktop.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/audio/AudioSource.h"
#include "engine/desktop/InstallLayout.h"
#include "engine/desktop/ModuleExports.h"
#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"
#include "engine/render/Png.h"
#include "engine/render/RenderBackend.h"
#include "engine/web/HttpClient.h"
#include "engine/web/HttpTransport.h"

#ifdef __EMSCRIPTEN__
// The browser links its backends into the program: there are no modules to open. A program
// that links none of those on SDL (the headless run) finds them empty and stops when one is
// asked for; HTTP on the page's Fetch is part of the engine there.
extern "C" {
// A weak symbol that nothing defines has a null address instead of failing the link; factory()
// tests for that.
__attribute__((weak)) engine::desktop::OpenWindowFn quellora_open_window;
__attribute__((weak)) engine::desktop::OpenAudioFn quellora_open_audio;
__attribute__((weak)) engine::desktop::RasterizeArtFolderFn quellora_rasterize_art_folder;
__attribute__((weak)) engine::desktop::EncodePngFn quellora_encode_png;
__attribute__((weak)) engine::desktop::LoadPngFn quellora_load_png;
engine::desktop::MakeHttpTransportFn quellora_make_http_transport;
__attribute__((weak)) engine::desktop::OpenUrlFn quellora_open_url;
}
#endif

namespace engine::desktop {

namespace {

// The handle is written once, under the flag, and is not closed here, so function pointers taken
// from the module stay valid until exit.
struct Module {
    const char* file;
    std::once_flag once;
    void* handle = nullptr;
};

Module desktopModule{"quellora-desktop.so", {}, nullptr};
Module webModule{"quellora-web.so", {}, nullptr};

// Exiting does not unwind the stack, so destructors of the callers' locals do not run.
[[noreturn]] void fail(const std::string& what) {
    Log::EndOnError(what);
    std::fflush(stderr);
    std::exit(1);
}

#ifdef __EMSCRIPTEN__

// The symbol name and Fn must belong together: the cast back from void* is unchecked, and a wrong
// pair would call the function with the wrong signature. An entry that was not linked in has a
// null address, is passed over and ends in fail().
template <class Fn>
Fn* factory(Module& m, const char* symbol) {
    const std::pair<const char*, void*> linked[] = {
        {kOpenWindow, reinterpret_cast<void*>(&quellora_open_window)},
        {kOpenAudio, reinterpret_cast<void*>(&quellora_open_audio)},
        {kRasterizeArtFolder, reinterpret_cast<void*>(&quellora_rasterize_art_folder)},
        {kEncodePng, reinterpret_cast<void*>(&quellora_encode_png)},
        {kLoadPng, reinterpret_cast<void*>(&quellora_load_png)},
        {kMakeHttpTransport, reinterpret_cast<void*>(&quellora_make_http_transport)},
        {kOpenUrl, reinterpret_cast<void*>(&quellora_open_url)},
    };
    for (const auto& [name, fn] : linked)
        if (std::strcmp(name, symbol) == 0 && fn) return reinterpret_cast<Fn*>(fn);
    fail(std::string("this build has no ") + symbol + " (the backends of " + m.file + " are not linked in)");
}

#else

// Beside the running binary or in its installed tree's lib/quellora, never a search path:
// what is loaded is what was built with it.
void* open(Module& m) {
    // Threads that arrive together wait here for a single dlopen. As fail() does not return, the
    // handle is set whenever this call completes.
    std::call_once(m.once, [&m] {
        const std::string self = ProgramFolder();
        if (self.empty()) fail(std::string("can't find the game's own folder to load ") + m.file);
        const std::string path = FindModulePath(self, m.file);
        // RTLD_NOW resolves the module's undefined functions at once, so a mismatch shows up here
        // and not in the middle of a later call. RTLD_LOCAL keeps its symbols out of the global
        // lookup, so factory() has to search the handle itself.
        m.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m.handle) {
            // dlerror() may return null, and building a string from null is undefined, hence the
            // fallback to the path.
            const char* why = dlerror();
            fail(std::string("can't load a module of the game: ") + (why ? why : path.c_str()) +
                 " (it is built with the game, beside its binary or in ../lib/quellora)");
        }
    });
    return m.handle;
}

template <class Fn>
Fn* factory(Module& m, const char* symbol) {
    // Linked into this program (a test or benchmark): nothing to open.
    void* found = dlsym(RTLD_DEFAULT, symbol);
    // open() runs only when the program itself lacks the symbol.
    if (!found) found = dlsym(open(m), symbol);
    if (!found) fail(std::string(m.file) + " has no " + symbol + "; it is not the one built with this game");
    return reinterpret_cast<Fn*>(found);
}

#endif

}  // namespace

// Only function addresses are stored, so registering opens no module.
void RegisterBackends() {
    AudioModule::SetDeviceOpener(&OpenAudio);
    Png::SetCodec({&EncodePng, &LoadPng});
    HttpClient::SetTransportFactory(&MakeHttpTransport);
}

std::unique_ptr<Window> OpenWindow(Engine& engine, const WindowOptions& options, std::string& error) {
    // Initialisation of a local static is thread-safe, so two first callers still do one lookup.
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
    // The vector is filled on the module's side and freed on this one, so both must share the same
    // standard library and the same layout of RasterizedArt.
    fn(dir, pixelsPerUnit, threads, when, cacheDir, out);
    return out;
}

bool EncodePng(const RgbImage& image, std::string& bytes, std::string& error) {
    static auto* const fn = factory<EncodePngFn>(desktopModule, kEncodePng);
    return fn(image, bytes, error);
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

bool IsWebUrl(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return false;
    std::string name(url.substr(0, scheme));
    // tolower() is undefined for negative values, which a plain char above 0x7f can be.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != "http" && name != "https") return false;
    const std::string_view rest = url.substr(scheme + 3);
    if (rest.empty() || rest.front() == '/') return false;  // no host
    // The browser gets the text as one argument; a real address has none of these.
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

bool OpenUrl(const std::string& url) {
    // Checked before the lookup, so a refused address does not open the module. Its text may hold
    // line breaks or control characters, so it is escaped for the log; an accepted one has none
    // and is logged as it stands.
    if (!IsWebUrl(url)) {
        Log::Error("OpenURL: \"" + EscapeForLog(url) + "\" refused: only http and https addresses are opened");
        return false;
    }
    static auto* const fn = factory<OpenUrlFn>(desktopModule, kOpenUrl);
    std::string error;
    if (!fn(url, error)) {
        Log::Error("OpenURL: the browser did not open " + url + " (" + EscapeForLog(error) + ")");
        return false;
    }
    Log::Info("OpenURL: " + url + " handed to the browser");
    return true;
}

}  // namespace engine::desktop
