#pragma once
// A headless engine with just the managers stage play talks to, and helpers
// that build a stage controller, a character and small virus templates by
// hand, laid out with the gameplay scene's own measures. For unit tests of the
// gameplay and screens layers; the whole real scene is GameplayWorld's.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/Frame.h"
#include "common/TempFolder.h"
#include "content/Connections.h"
#include "content/GameplayScene.h"
#include "data/GamePlayTestingConfig.h"
#include "data/StageDataHelper.h"
#include "data/VirusDataHelper.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "frame/AnimationHelper.h"
#include "frame/TimerCounter.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerObject.h"
#include "gameplay/Stage.h"
#include "gameplay/Virus.h"
#include "gameplay/effects/BloodBubble.h"
#include "platform/ScriptedAdNetwork.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"
#include "services/NewAdsManager.h"

namespace testing_support {

// What a virus template carries.
struct VirusLook {
    bool body = true;     // rigid body and circle collider (falls under gravity)
    int pieces = 0;       // hidden pieces with sprite, rigid body and polygon collider
    bool effects = true;  // blood and bubble templates
};

class PlayFixture {
public:
    TempFolder dir;
    std::unique_ptr<engine::Engine> eng;
    // The ads come from here; an interstitial is loaded when the managers have started.
    std::shared_ptr<platform::ScriptedAdNetwork> adNetwork = std::make_shared<platform::ScriptedAdNetwork>();

    // `stageId`: the player's stage when the managers start (the profile as loaded).
    explicit PlayFixture(uint32_t seed = 12345, int stageId = 1) {
        // QUELLORA_TEST_LOG=1 shows the game's log while debugging a test.
        engine::Log::SetEchoToStderr(std::getenv("QUELLORA_TEST_LOG") != nullptr);
        // The save file the profile finds when it starts.
        dir.write("player_profile.sav", "{\"stage_id\":" + std::to_string(stageId) + ",\"listOwnSkinId\":[]}");
        engine::EngineOptions o;
        o.seed = seed;
        o.persistentDataPath = dir.path();
        o.temporaryCachePath = dir.file("cache");
        eng = std::make_unique<engine::Engine>(o);
        Quellora::content::ConnectLayers();
        // The managers a scene would hold, made in the order the scene has them.
        auto* gmObject = engine::GameObject::Create("GameManager");
        gmObject->AddComponent<CustomUtils::TimerCounter>();
        gmObject->AddComponent<Quellora::GameManager>();
        engine::GameObject::Create("AnimationHelper")->AddComponent<CustomUtils::AnimationHelper>();
        engine::GameObject::Create("UIManager")->AddComponent<Quellora::UIManager>();
        engine::GameObject::Create("NewAdsManager")->AddComponent<Quellora::NewAdsManager>()->UseNetwork(adNetwork);
        profile().LoadProfile();
        // Every cut fades unless a test sets rates.
        Quellora::GamePlayTestingConfig::Instance()->gameTestingConfigs = nullptr;
        bloodTemplate = engine::MakeTemplate("blood", [](engine::GameObject& go) {
            go.AddComponent<engine::SpriteRenderer>()->setColor(engine::Color(1, 0, 0, 1));
        });
        bubbleTemplate = engine::MakeTemplate("bubble", [](engine::GameObject& go) {
            go.AddComponent<engine::SpriteRenderer>();
            auto* rb = go.AddComponent<engine::Rigidbody2D>();
            rb->setGravityScale(0);
            go.AddComponent<Quellora::BloodBubble>();
        });
        Step();  // the managers' Start
        interstitial().RaiseLoaded();
        // GamePlayTestingConfig loads the built-in file in its Start; keep tests on fades.
        Quellora::GamePlayTestingConfig::Instance()->gameTestingConfigs = nullptr;
    }

    void Step(int frames = 1) { eng->Run(frames, kFrame); }

    platform::ScriptedInterstitial& interstitial() { return *adNetwork->interstitials.back(); }
    // The player closes the shown interstitial (taken in on the next frame); the network fills the next one at once.
    void CloseInterstitial() {
        interstitial().RaiseClosed();
        Step();
        interstitial().RaiseLoaded();
    }
    void RunSeconds(float seconds) { eng->RunFor(seconds, kFrame); }

    Quellora::GameManager& gm() { return *Quellora::GameManager::Instance(); }
    Quellora::PlayerProfileHelper& profile() { return *Quellora::PlayerProfileHelper::Instance(); }
    Quellora::UIManager& ui() { return *Quellora::UIManager::Instance(); }

    // A virus row, appended to the table; its template comes from MakeVirusTemplate.
    std::shared_ptr<Quellora::VirusData> AddVirus(int id, float score, float damage = 0, VirusLook look = {}) {
        auto row = std::make_shared<Quellora::VirusData>();
        row->id = id;
        row->name = "kind_" + std::to_string(id);
        row->score = score;
        row->damage = damage;
        row->multipleStageSpeed = 1;
        Quellora::VirusDataHelper::Instance()->listVirusData.push_back(row);
        Quellora::VirusDataHelper::Instance()->listMappingData.push_back({id, MakeVirusTemplate(look)});
        return row;
    }

    // A stage row with its spawn bag built, appended to the table.
    std::shared_ptr<Quellora::StageData> AddStage(int id, int pass, int p1, int p2, int p3,
                                                  std::vector<Quellora::StageVirusData> viruses) {
        auto row = std::make_shared<Quellora::StageData>(id, 1000, pass, p1, p2, p3, std::move(viruses));
        row->CompleteSetup();
        Quellora::StageDataHelper::Instance()->listData.push_back(row);
        return row;
    }

    engine::TemplateRef MakeVirusTemplate(VirusLook look = {}) {
        engine::TemplateRef blood = look.effects ? bloodTemplate : nullptr;
        engine::TemplateRef bubbles = look.effects ? bubbleTemplate : nullptr;
        return engine::MakeTemplate("virus", [look, blood, bubbles](engine::GameObject& go) {
            go.setTag("Virus");
            if (look.body) {
                go.AddComponent<engine::Rigidbody2D>();
                go.AddComponent<engine::CircleCollider2D>()->setRadius(0.3f);
            }
            go.AddComponent<engine::MeshRenderer>();
            auto* v = go.AddComponent<Quellora::Virus>();
            v->bloodTemplate = blood;
            v->bloodBubblesTemplate = bubbles;
            for (int i = 0; i < look.pieces; ++i) {
                auto* part = engine::GameObject::Create("part_" + std::to_string(i), &go.transform());
                part->AddComponent<engine::SpriteRenderer>();
                part->AddComponent<engine::Rigidbody2D>()->setGravityScale(0);
                part->AddComponent<engine::PolygonCollider2D>()->setPoints({{-0.2f, -0.2f}, {0.2f, -0.2f}, {0, 0.2f}});
                part->SetActive(false);
                v->listVirusPart.emplace_back(part);
            }
        });
    }

    // A stage controller laid out as the gameplay scene lays it out: the spawn
    // line and its pivots, the blood pivot, a cutting-limit marker; handed to the
    // session manager.
    Quellora::Stage* MakeStage() {
        namespace c = Quellora::content;
        auto* root = engine::GameObject::Create("Stage");
        auto* stage = root->AddComponent<Quellora::Stage>();
        auto* parent = engine::GameObject::Create("VirusParent");
        parent->transform().setLocalPosition({0, c::kSpawnY, 0});
        auto* left = engine::GameObject::Create("Left", &parent->transform());
        left->transform().setLocalPosition({-c::kSpawnHalfWidth, 0, 0});
        auto* right = engine::GameObject::Create("Right", &parent->transform());
        right->transform().setLocalPosition({c::kSpawnHalfWidth, 0, 0});
        auto* blood = engine::GameObject::Create("BloodPivot");
        blood->transform().setLocalPosition({0, 0, -1});
        auto* limit = engine::GameObject::Create("LimitCutting");
        stage->parentPivot = &parent->transform();
        stage->leftPivot = &left->transform();
        stage->rightPivot = &right->transform();
        stage->bloodPivot = &blood->transform();
        stage->limitCuttingObject = limit;
        stage->virusTemplate = MakeVirusTemplate();
        gm().stage = stage;
        return stage;
    }

    // The character between the scene's patrol pivots.
    Quellora::PlayerObject* MakePlayer() {
        namespace c = Quellora::content;
        auto* left = engine::GameObject::Create("PlayerLeft");
        left->transform().setPosition({-c::kPatrolHalfWidth, c::kCharacterY, 0});
        auto* right = engine::GameObject::Create("PlayerRight");
        right->transform().setPosition({c::kPatrolHalfWidth, c::kCharacterY, 0});
        auto* go = engine::GameObject::Create("Player");
        // Off its starting place, so a test sees the stage start put it there.
        go->transform().setPosition({1, c::kCharacterY, 0});
        go->AddComponent<engine::MeshRenderer>();
        auto* player = go->AddComponent<Quellora::PlayerObject>();
        player->leftPivot = &left->transform();
        player->rightPivot = &right->transform();
        gm().playerObject = player;
        return player;
    }

    // Live viruses of the stage, in release order.
    static std::vector<Quellora::Virus*> LiveViruses(Quellora::Stage& stage) {
        std::vector<Quellora::Virus*> out;
        for (auto& ref : stage.listVirusObjects)
            if (ref)
                if (auto* v = ref->GetComponent<Quellora::Virus>()) out.push_back(v);
        return out;
    }

    engine::TemplateRef bloodTemplate;
    engine::TemplateRef bubbleTemplate;
};

}  // namespace testing_support
