#include "content/LoadingContent.h"

#include "boot/CloudServicesHelper.h"
#include "boot/CrashReportingBootstrap.h"
#include "boot/LoadingScene.h"
#include "content/Art.h"
#include "content/GameplayScene.h"
#include "content/Services.h"
#include "content/UiTree.h"
#include "data/GamePlayTestingConfig.h"
#include "data/Settings.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace Quellora::content {

namespace {

using namespace ui_tree;

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

constexpr Color kNight = Color::Hex(0x2A1838);
constexpr Color kCream = Color::Hex(0xFFF7EC);
constexpr Color kTrack = Color::Hex(0x1E1430);
constexpr Color kDusk = Color::Hex(0x3B2A55);
constexpr Color kFever = Color::Hex(0xFF8A3D);

// A drawing the art folder lacks (the test drawings, say) shows as a plain shape of the
// palette rather than a white sheet.
ui::Image* Picture(GameObject* go, const std::string& sprite, Color fallback) {
    auto* img = go->AddComponent<ui::Image>();
    img->raycastTarget = false;
    if (ArtSprite(sprite)->texture)
        img->sprite = sprite;
    else
        img->color = fallback;
    return img;
}

// Hidden until the controller fades it in.
ui::CanvasGroup* Group(GameObject* go) {
    auto* group = go->AddComponent<ui::CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    return group;
}

// The loading screen: the wordmark over the fever gauge filling up, the percentage under it.
GameObject* BuildLoadingScreen(GameObject* canvas, LoadingScene& scene) {
    GameObject* screen = FullScreen("Loading", canvas);
    Picture(screen, "ui_loading_screen", kDusk);
    Picture(Node("Logo", screen, {540, 700}, {848, 240}), "ui_logo", Color(0, 0, 0, 0));
    GameObject* track = Node("Bar", screen, {540, 1180}, {760, 72});
    Picture(track, "ui_loading_bar", kTrack);
    auto* fill = Picture(Node("Fill", track, {380, 36}, {712, 36}), "ui_gauge_fill", kFever);
    fill->type = ui::ImageType::Filled;
    fill->fillMethod = ui::FillMethod::Horizontal;
    fill->setFillAmount(0);
    scene.loadingBar = fill;
    scene.loadingText = Text(screen, "Percent", "0%", {540, 1310}, {600, 110}, 84, kCream);
    Text(screen, "Hint", "Warming up the thermometer...", {540, 1420}, {960, 70}, 40, Color::Hex(0xC9B8E8));
    scene.Loading = Group(screen);
    return screen;
}

}  // namespace

void BuildLoadingScene() {
    // The downloads go through the same kits the play uses later.
    InstallServiceKits();
    // Lives from the first scene on, so its built-in copy is in force (it loads it when it
    // starts) before the first virus asks it for a dropping kind.
    GamePlayTestingConfig::Instance();
    // The remote music choice is fetched from here, so it is ready when the menu first asks.
    CrashReportingBootstrap::Instance();
    CloudServicesHelper::Instance();

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->setTag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = kCameraHalfHeight;
    cam->backgroundColor = kNight;

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    FullScreen("Backdrop", canvas)->AddComponent<ui::Image>()->color = kTrack;

    GameObject* controller = GameObject::Create("Loading Scene");
    auto* scene = controller->AddComponent<LoadingScene>();
    scene->sceneToLoad = kGameplaySceneName;
    scene->fadeDuration = kSplashFadeSeconds;
    scene->m_DisplayTime = kLoadingDisplaySeconds;
    scene->isUseOnlineData = Settings::Current().onlineDataEnabled();

    GameObject* splash = FullScreen("Splash", canvas);
    Picture(splash, "ui_splash", kNight);
    scene->SplashImage = Group(splash);
    BuildLoadingScreen(canvas, *scene);
}

void RegisterLoadingScene(engine::SceneManager& scenes) { scenes.Register(kLoadingSceneName, &BuildLoadingScene); }

}  // namespace Quellora::content
