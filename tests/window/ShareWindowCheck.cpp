// A window showing a still picture and the game's share button, for the share
// end-to-end test: the script clicks the button and compares the written
// screenshot with its own grab of the window. Runs until terminated.
// Usage: quellora-share-check ART_DIR WORK_DIR
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "content/Art.h"
#include "content/ShareButtonContent.h"
#include "data/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "engine/web/MainThreadQueue.h"
#include "engine/window/SdlWindow.h"
#include "platform/DesktopShareSheet.h"
#include "services/ButtonShare.h"
#include "services/ServiceKits.h"

namespace {
// The handler does nothing but set this flag, because little else may be done inside a signal
// handler. The main loop reads it once per frame and ends normally.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

// The sprite key also serves as the object's name. The pivot is the middle, so center is where the
// picture's centre lands: {540, 960} with a size of {1080, 1920} spans 0 to 1080 across and 0 to
// 1920 down.
engine::GameObject* Picture(engine::GameObject* parent, const std::string& sprite, engine::Vector2 center,
                            engine::Vector2 size) {
    auto* go = engine::GameObject::Create(sprite, &parent->transform());
    go->AddComponent<engine::ui::RectTransform>()->SetFixed({0, 0}, {0.5f, 0.5f}, center, size);
    auto* img = go->AddComponent<engine::ui::Image>();
    img->sprite = sprite;
    // Pictures must not catch the pointer, or one could take a click meant for the button.
    img->raycastTarget = false;
    return go;
}
}  // namespace

// Set up in dependency order: engine, window, art and renderer, then settings and services, and
// the scene last. Wrong arguments end with 2 and a window that can't be opened with 1, so a script
// can tell them apart.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ART_DIR WORK_DIR\n", argv[0]);
        return 2;
    }
    const std::string art = argv[1], work = argv[2];
    engine::EngineOptions options;
    options.headless = false;
    // Both folders lie under WORK_DIR, so a run keeps its files where the calling script can find
    // them.
    options.persistentDataPath = work + "/data";
    options.temporaryCachePath = work + "/cache";
    engine::Engine engine(options);
    std::string error;
    auto window = engine::SdlWindow::Open(engine, engine::WindowOptions{}, error);
    if (!window) {
        std::fprintf(stderr, "share check: %s\n", error.c_str());
        return 1;
    }
    // Comes after the window is open because the art is loaded for the pixel scale that the
    // window's letterbox gives.
    Quellora::content::LoadArt(art, window->letterbox().PixelsPerUnit(5));
    auto backend = std::make_unique<engine::SdlRenderBackend>(window->renderer());
    backend->spriteLookup = [](const std::string& key) { return Quellora::content::ArtSprite(key); };
    engine.module<engine::RenderOutput>().SetBackend(std::move(backend));

    Quellora::Settings::SetCurrent(Quellora::Settings::Parse(R"({"store_base_url":"https://store.example"})"));
    // The desktop sheet, writing its files as the game's does; the viewer is only named, not started.
    Quellora::ServiceKits kits;
    kits.mainThread = engine::MainThreadQueue::Of(engine);
    kits.shareSheet =
        std::make_shared<platform::DesktopShareSheet>(options.persistentDataPath, [](const std::string& p) {
            // Takes the place of starting a viewer: it logs the path and reports success, so the
            // share runs to its end without another program covering the window.
            engine::Log::Info("Share check: the viewer would open " + p);
            return true;
        });
    // Installed before the scene is built, so the share button has its services from the first
    // click on.
    Quellora::ServiceKits::Install(kits);

    auto& ui = engine.module<engine::ui::UiModule>();
    ui.SetPointersRouted(true);
    // Passes each window pointer event to the UI in canvas coordinates and hands the UI's answer
    // back to the window. Without this link a click would not reach the button.
    window->pointers().uiPointerFilter = [&ui](engine::Vector2 canvas, engine::TouchPhase phase) {
        return ui.HandlePointer(phase, canvas);
    };
    // Adds the UI's current draw list to the output; the canvas and its pictures come to the
    // screen by this route.
    engine.module<engine::RenderOutput>().AddUiProvider(
        [&ui](engine::ui::UiDrawList& list) { list.insert(list.end(), ui.drawList().begin(), ui.drawList().end()); });
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    Picture(canvas, "background_0", {540, 960}, {1080, 1920});
    Picture(canvas, "ui_logo", {540, 420}, {1000, 283});
    Picture(canvas, "virus_1", {300, 900}, {300, 300});
    Picture(canvas, "virus_5", {780, 1100}, {300, 300});
    Quellora::content::BuildShareButton(canvas, {540, 1500}, 220);
    std::printf("share check: screenshot goes to %s\n", Quellora::ButtonShare::ScreenshotPath().c_str());
    // Output to a pipe is held back in a buffer, so a waiting script would not see the path until
    // the program ended.
    std::fflush(stdout);

    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    bool first = true;
    while (!g_stop && !engine.quitRequested()) {
        window->PumpEvents();
        // The game advances by a fixed sixtieth of a second per pass, whatever time the pass
        // really took.
        engine.Step(1.0f / 60);
        // Logged after the first step has finished, which gives the script a sign that it may
        // start clicking and grabbing.
        if (first) {
            engine::Log::Info("Share check: first frame drawn");
            first = false;
        }
        // About one frame at 60 per second, so the loop doesn't keep a processor core busy while
        // it waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    engine::Application::Quit();
    return 0;
}
