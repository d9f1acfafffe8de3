/*
 * Builds the gameplay scene entirely in code: collision setup, camera and walls, the objects of
 * play, the screens and then the managers. BuildPlay hands its main components on in a WorldRefs,
 * which the UI and manager steps use to wire themselves to this load's objects, so it has to run
 * before both. Managers that may outlive a scene are looked up before they are created, and their
 * scene values are written either way. Scene registration only stores a builder to run later, and
 * the data tables are filled by a separate call.
 */
#include "content/GameplayScene.h"

#include "audio/AudioHandler.h"
#include "content/Art.h"
#include "content/Catalogues.h"
#include "content/Connections.h"
#include "content/Layers.h"
#include "content/LoadingContent.h"
#include "content/ScreensScene.h"
#include "content/Services.h"
#include "content/Skeletons.h"
#include "content/Sounds.h"
#include "content/Templates.h"
#include "data/BackgroundSpriteHelper.h"
#include "data/GamePlayTestingConfig.h"
#include "data/SkinDataHelper.h"
#include "data/StageDataHelper.h"
#include "data/VirusDataHelper.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "frame/AnimationHelper.h"
#include "frame/TimerCounter.h"
#include "gameplay/Background.h"
#include "gameplay/Blade.h"
#include "gameplay/DebugTextCuttingLine.h"
#include "gameplay/GameManager.h"
#include "gameplay/OffscreenSettler.h"
#include "gameplay/PlayerObject.h"
#include "gameplay/PlayerSkeletonAnimController.h"
#include "gameplay/Stage.h"
#include "gameplay/effects/EchoEffect.h"
#include "gameplay/effects/FeverFace.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/GamePlayView.h"
#include "screens/TutorialComponent.h"
#include "screens/UIManager.h"
#include "screens/ViewBase.h"
#include "services/NewAdsManager.h"

namespace Quellora::content {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// The position is local to the parent; without a parent it is also the world position, which the
// layout constants rely on.
GameObject* Make(const std::string& name, engine::Transform* parent = nullptr, Vector3 localPos = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().setLocalPosition(localPos);
    return go;
}

// A persistent manager that already lives keeps living; a scene load must not
// place a second one.
template <class T>
T* PlaceManager(const std::string& objectName) {
    // The callers assign the scene's values to whatever comes back, so a reused manager is
    // refreshed too. objectName matters only when a new object is made.
    if (T* live = engine::FindObjectOfType<T>(true)) return live;
    return Make(objectName)->AddComponent<T>();
}

// The size is the full width and height around the centre, so callers that want an edge at a given
// coordinate shift the centre by half the size.
GameObject* MakeStaticBox(const std::string& name, const std::string& tag, int layer, Vector2 center, Vector2 size) {
    GameObject* go = Make(name, nullptr, Vector3(center.x, center.y, 0));
    go->setTag(tag);
    go->setLayer(layer);
    go->AddComponent<engine::BoxCollider2D>()->setSize(size);
    return go;
}

engine::WorldText* MakeLabel(const std::string& name, engine::Transform* parent, Vector3 localPos, float size) {
    GameObject* go = Make(name, parent, localPos);
    auto* text = go->AddComponent<engine::WorldText>();
    text->characterSize = size;
    // Above the other orders set in this scene: -100 for the backdrop, 4 and 5 for the cutting
    // limit, 10 for the character.
    text->sortingOrder = 100;
    return text;
}

void BuildWorld() {
    GameObject* camGo = Make("Main Camera", nullptr, Vector3(0, 0, -10));
    camGo->setTag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = kCameraHalfHeight;
    cam->backgroundColor = engine::Color::Hex(0x1B1E3C);

    // Walls reach well above the spawn line so a virus can never slip out sideways.
    const Vector2 wallSize(1, 40);
    // The inner face lands exactly on kWallInnerX: the left centre is -2.85 - 0.5 = -3.35, so the
    // box spans x -3.85 to -2.85. Vertically it spans 10 plus or minus 20, that is -10 to 30,
    // which takes in both the floor at -6 and the spawn line at 5.6.
    MakeStaticBox("Wall Left", "Wall", kLayerWall, {-kWallInnerX - wallSize.x / 2, 10}, wallSize);
    MakeStaticBox("Wall Right", "Wall", kLayerWall, {kWallInnerX + wallSize.x / 2, 10}, wallSize);
    // Solid, so a virus gets its collision callback; wide enough for pieces thrown sideways.
    const Vector2 floorSize(40, 2);
    // The top face is what has to sit at kFloorTopY: the centre is at -6 - 1 = -7, so the box
    // spans y -8 to -6 and x -20 to 20.
    MakeStaticBox("Destroyer", "Destroyer", kLayerFloor, {0, kFloorTopY - floorSize.y / 2}, floorSize);
}

// Plain pointers to components owned by their game objects, valid only while the scene that
// BuildPlay filled lives. They are meant to be passed along during the build, not kept.
struct WorldRefs {
    Stage* stage = nullptr;
    PlayerObject* player = nullptr;
    Blade* blade = nullptr;
    Background* background = nullptr;
};

// Creates the objects in dependency order: the backdrop, pivots and blade come first because the
// player and the stage are given pointers to them further down.
WorldRefs BuildPlay() {
    WorldRefs refs;

    GameObject* bgGo = Make("Background", nullptr, Vector3(0, 0, 10));
    auto* bgRenderer = bgGo->AddComponent<engine::SpriteRenderer>();
    bgRenderer->sortingOrder = -100;
    refs.background = bgGo->AddComponent<Background>();
    refs.background->background = bgRenderer;

    // Spawn line: viruses are children of the parent pivot at local (x, 0, 0).
    GameObject* spawnGo = Make("Spawn Pivot", nullptr, Vector3(0, kSpawnY, 0));
    // The pivots take their height from the parent, so both stand at world y 5.6. At x -2.2 and
    // 2.2 they leave 0.65 between a spawn point and the inner face of the wall.
    GameObject* leftSpawn = Make("Spawn Left", &spawnGo->transform(), Vector3(-kSpawnHalfWidth, 0, 0));
    GameObject* rightSpawn = Make("Spawn Right", &spawnGo->transform(), Vector3(kSpawnHalfWidth, 0, 0));
    GameObject* bloodPivot = Make("Blood Pivot", nullptr, Vector3(0, 0, -1));

    // The marker sits at the root, so its local height is the world limit.
    GameObject* limitGo = Make("Cutting Limit", nullptr, Vector3(0, 4.9f, 0));
    // A dark band with light dashes reads on the pale backdrops and the dark one alike; above
    // it a striped shade marks where the blade does not follow the finger.
    auto* limitLine = limitGo->AddComponent<engine::SpriteRenderer>();
    limitLine->sprite = ArtSprite("cutting_limit_line");
    limitLine->setColor(engine::Color(1, 1, 1, 0.9f));
    limitLine->sortingOrder = 5;
    // A child of the limit marker, so the shade moves and hides with it; its world height starts
    // at 4.9 + 0.04 = 4.94.
    GameObject* zone = Make("Above The Limit", &limitGo->transform(), Vector3(0, 0.04f, 0));
    auto* zoneSprite = zone->AddComponent<engine::SpriteRenderer>();
    zoneSprite->sprite = ArtSprite("cutting_limit_zone");
    // One below the line's order, so the dashes stay visible where the two overlap.
    zoneSprite->sortingOrder = 4;
    engine::WorldText* limitText = MakeLabel("Cutting Limit Text", &limitGo->transform(), Vector3(2.2f, 0.2f, 0), 0.2f);
    limitText->gameObject().AddComponent<DebugTextCuttingLine>();
    // Debug aid only: the label stays hidden in a release build of the scene.
    limitText->gameObject().SetActive(false);

    // The blade: a kinematic body moved to the finger, with a small trigger circle.
    GameObject* bladeGo = Make("Blade", nullptr, Vector3(0, -8, 0));
    bladeGo->setLayer(kLayerBlade);
    auto* bladeBody = bladeGo->AddComponent<engine::Rigidbody2D>();
    bladeBody->setBodyType(engine::RigidbodyType2D::Kinematic);
    bladeBody->setCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
    auto* bladeCircle = bladeGo->AddComponent<engine::CircleCollider2D>();
    bladeCircle->setRadius(kBladeRadius);
    bladeCircle->setIsTrigger(true);
    // A resting blade cuts nothing: the first fast move switches it on.
    bladeCircle->setEnabled(false);
    refs.blade = bladeGo->AddComponent<Blade>();
    // The trail and the echo are templates supplied from outside this function; the blade object
    // itself carries no renderer.
    refs.blade->bladeTemplate = BladeTrailTemplate();
    auto* echo = bladeGo->AddComponent<EchoEffect>();
    echo->startTimeBtwSpawns = 0.05f;
    echo->rotateSpeed = 35;
    echo->echo = EchoTemplate();

    // The character patrols between its pivots near the bottom edge.
    GameObject* patrolLeft = Make("Patrol Left", nullptr, Vector3(-kPatrolHalfWidth, kCharacterY, 0));
    GameObject* patrolRight = Make("Patrol Right", nullptr, Vector3(kPatrolHalfWidth, kCharacterY, 0));
    GameObject* playerGo = Make("Player", nullptr, Vector3(0, kCharacterY, 0));
    playerGo->setTag("Player");
    playerGo->setLayer(kLayerPlayer);
    auto* playerBody = playerGo->AddComponent<engine::Rigidbody2D>();
    // Moved by its patrol, pushed by nothing.
    playerBody->setBodyType(engine::RigidbodyType2D::Kinematic);
    auto* playerBox = playerGo->AddComponent<engine::BoxCollider2D>();
    playerBox->setSize({kCharacterBoxWidth, kCharacterBoxHeight});
    // Raised by half its height, the box stands on the object's origin, so kCharacterY is the
    // height of its lower edge and not of its middle.
    playerBox->setOffset({0, kCharacterBoxHeight / 2});
    auto* skeleton = playerGo->AddComponent<engine::SkeletonAnimation>();
    skeleton->skeletonDataAsset = CharacterSkeleton();
    skeleton->initialSkinName = "1";
    skeleton->startingAnimation = "idle";
    auto* mesh = playerGo->AddComponent<engine::MeshRenderer>();
    mesh->material = ArtMaterial("character");
    mesh->sortingOrder = 10;
    // FeverFace looks up the SkeletonAnimation with GetComponent, so it has to sit on this same
    // object. It also depends on the skeleton having slots named head, mouth and eyes.
    playerGo->AddComponent<FeverFace>();
    auto* anim = playerGo->AddComponent<PlayerSkeletonAnimController>();
    // These names must match animations in the skeleton data above; idle is also the starting
    // animation, so the two settings should change together.
    anim->idleAnimationName = "idle";
    anim->blinkEyeAnimationName = "blink";
    anim->hitAnimationName = "hit";
    anim->runAnimationName = "run";
    refs.player = playerGo->AddComponent<PlayerObject>();
    refs.player->leftPivot = &patrolLeft->transform();
    refs.player->rightPivot = &patrolRight->transform();
    refs.player->blade = refs.blade;

    GameObject* stageGo = Make("Stage");
    refs.stage = stageGo->AddComponent<Stage>();
    refs.stage->virusTemplate = DefaultVirusTemplate();
    // The parent pivot carries the spawn height and the left and right pivots the horizontal
    // range, so moving the spawn line means moving only the parent.
    refs.stage->parentPivot = &spawnGo->transform();
    refs.stage->leftPivot = &leftSpawn->transform();
    refs.stage->rightPivot = &rightSpawn->transform();
    refs.stage->bloodPivot = &bloodPivot->transform();
    refs.stage->gameBackground = refs.background;
    refs.stage->limitCuttingObject = limitGo;
    refs.stage->scorePopTemplate = ScorePopTemplate();
    stageGo->AddComponent<OffscreenSettler>();
    return refs;
}

// Takes the backdrop from the refs, so it can only run once BuildPlay has returned.
void BuildUi(const WorldRefs& refs, const SceneOptions& options) {
    UIManager* ui = BuildScreens();
    ui->background = refs.background;
    // Last on the canvas, so it covers the menu until it hands over.
    if (options.splash) BuildSplashView(&ui->transform());
}

// The animation helper and the skin data are made anew on each call, while those going through
// PlaceManager may be objects from an earlier load. That is why the code below overwrites, clears
// or tests their fields instead of assuming they are blank.
void BuildManagers(const WorldRefs& refs) {
    auto* helper = Make("Animation Helper")->AddComponent<CustomUtils::AnimationHelper>();
    helper->SetDefaultCurves();

    auto* gm = PlaceManager<GameManager>("Game Manager");
    // The cadence timer lives on the manager's own object.
    if (!gm->GetComponent<CustomUtils::TimerCounter>()) gm->gameObject().AddComponent<CustomUtils::TimerCounter>();
    // Assigned on every build: a reused manager would otherwise still point at the stage and
    // player of the scene before.
    gm->stage = refs.stage;
    gm->playerObject = refs.player;

    // The skin catalogue belongs to this scene.
    Make("Skin Data")->AddComponent<SkinDataHelper>()->listSkinData = SkinCatalogue();

    auto* backgrounds = PlaceManager<BackgroundSpriteHelper>("Background Sprites");
    backgrounds->defaultSprite = DefaultBackgroundSprite();
    backgrounds->listData = BackgroundCatalogue();

    auto* viruses = PlaceManager<VirusDataHelper>("Virus Data");
    // A reused helper still holds the last load's entries, and the loop appends, so without the
    // clear each load would add every kind again.
    viruses->listMappingData.clear();
    // Both ends are included, so kLastVirusKind gets a template as well.
    for (int kind = kFirstVirusKind; kind <= kLastVirusKind; ++kind)
        viruses->listMappingData.push_back({kind, VirusTemplate(kind)});
    viruses->listMappingVirusNameSprite = VirusNameSprites();

    auto* audio = PlaceManager<AudioHandler>("Audio Handler");
    // Set only when missing, so a live handler keeps the settings and channel it already has,
    // unlike the catalogues above, which are replaced on each load.
    if (!audio->audioSettings) audio->audioSettings = MakeSoundSettings();
    if (!audio->defaulChannel) audio->defaulChannel = ArtMixer("Effects");

    PlaceManager<NewAdsManager>("Ads Manager");
    BuildServices();
}

}  // namespace

// The collision layers and matrix are set before the first collider exists. The refs then flow
// from BuildPlay into the UI and the managers, so these calls can't be reordered freely.
void BuildGameplayScene(const SceneOptions& options) {
    ConnectLayers();
    SetUpCollisionMatrix();
    BuildWorld();
    const WorldRefs refs = BuildPlay();
    BuildUi(refs, options);
    BuildManagers(refs);
}

void RegisterScenes(engine::SceneManager& scenes, const SceneOptions& options) {
    RegisterLoadingScene(scenes);
    // The options are captured by value because the builder runs long after this call, when the
    // caller's object, perhaps the temporary from the default argument, is gone.
    scenes.Register(kGameplaySceneName, [options] { BuildGameplayScene(options); });
}

// Each table has its own guard, so calling this again fills only what is still empty and leaves
// loaded data alone.
void LoadBuiltinTables() {
    if (StageDataHelper::Instance()->listData.empty()) StageDataHelper::Instance()->LoadData("");
    if (VirusDataHelper::Instance()->listVirusData.empty()) VirusDataHelper::Instance()->LoadData("");
    // Here the test is for a null configuration, not an empty list as for the two tables above.
    if (!GamePlayTestingConfig::Instance()->gameTestingConfigs) GamePlayTestingConfig::Instance()->LoadData("");
    // Not guarded: the profile is loaded again on every call, even when the tables are left as
    // they are.
    PlayerProfileHelper::Instance()->LoadProfile();
}

}  // namespace Quellora::content
