#pragma once
// Shared set-up of the gameplay benchmarks: the real gameplay scene in a fresh
// data folder, an endless play crowded with viruses that are recycled to the
// top before they reach the character, and a bare Box2D world holding the same
// bodies for comparison.
#include <box2d/box2d.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/GameplayScene.h"
#include "content/Templates.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "gameplay/Virus.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"

namespace bench_play {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;
constexpr float kFixedStep = 0.02f;
// Viruses that reach this height go back to the top, so the crowd keeps falling
// and none reaches the character or the floor.
constexpr float kRecycleBelowY = -1.5f;
constexpr float kTopY = 5.6f;
// The crowd starts spread over this height below the top, all of it above the
// recycling line, so none starts inside the character's box.
constexpr float kSpread = kTopY - kRecycleBelowY - 0.5f;

inline double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

inline double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline std::string FreshDir(const std::string& tag) {
    static int serial = 0;
    auto p = std::filesystem::temp_directory_path() /
             ("quellora-bench-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

// The real gameplay scene with its tables and profile, main menu up.
inline std::unique_ptr<engine::Engine> MakeGameplay(const std::string& dir, uint32_t seed) {
    engine::Log::SetEchoToStderr(false);
    engine::EngineOptions o;
    o.seed = seed;
    o.persistentDataPath = dir + "/data";
    // A simulated play's save is nobody's, as in the balance tool and the headless run.
    o.dataStorage = engine::DataStorage::Memory;
    o.temporaryCachePath = dir + "/cache";
    auto eng = std::make_unique<engine::Engine>(o);
    Quellora::content::RegisterScenes(eng->scenes());
    Quellora::content::LoadBuiltinTables();
    engine::SceneManager::LoadScene(Quellora::content::kGameplaySceneName);
    eng->Step(kFrame);
    return eng;
}

// Puts viruses that fell low back on top: part of the measured frame, and cheap.
class Recycler : public engine::Component {
public:
    void Update() override {
        Quellora::Stage* stage = Quellora::GameManager::Instance()->stage.get();
        if (!stage) return;
        const auto& list = stage->listVirusObjects;
        if (virus_.size() != list.size()) virus_.resize(list.size());
        for (size_t n = 0; n < list.size(); ++n) {
            engine::GameObject* go = list[n].get();
            if (!go) continue;
            // Looked up once per entry, as the game's own per-virus work does.
            Quellora::Virus* v = virus_[n].get();
            if (!v || &v->gameObject() != go || v->isMarkedForDestroy()) {
                v = go->GetComponent<Quellora::Virus>();
                virus_[n] = v;
            }
            if (!v || !v->rb || v->rb->position().y > kRecycleBelowY) continue;
            const int i = static_cast<int>(n) + 1;
            v->rb->setPosition({-2.0f + 4.0f * static_cast<float>(i % 41) / 40.0f, kTopY});
            v->rb->setVelocity({0, 0});
        }
    }

private:
    std::vector<engine::Ref<Quellora::Virus>> virus_;
};

// Makes blood and bubble effects off one live virus until the stage holds `count`.
inline void MakeEffects(Quellora::Stage& stage, size_t count) {
    Quellora::Virus* source = nullptr;
    for (auto& ref : stage.listVirusObjects)
        if (ref && (source = ref->GetComponent<Quellora::Virus>())) break;
    if (!source) return;
    while (stage.listBloodObjects.size() < count) {
        stage.showBlood(source);
        stage.ShowBubbles(source);
    }
}

// What the bare world needs to know of one virus.
struct VirusBody {
    engine::Vector2 start;
    float radius = 0;
    float shieldRadius = 0;  // 0: no shield
    float gravityScale = 1;
    engine::Vector2 drift;  // the force its Update gives each frame
};

// An endless play with `count` viruses spread over the upper half, recycled at the bottom.
struct CrowdedPlay {
    std::string dir;
    std::unique_ptr<engine::Engine> eng;
    Quellora::Stage* stage = nullptr;
    std::vector<VirusBody> bodies;

    explicit CrowdedPlay(int count, uint32_t seed = 4242) : dir(FreshDir("crowd")) {
        eng = MakeGameplay(dir, seed);
        auto* gm = Quellora::GameManager::Instance();
        gm->StartGameEndlessMode();
        Quellora::UIManager::Instance()->ShowGamePlay();
        stage = gm->stage.get();
        stage->timeSpawn = 1e9f;  // the crowd is made here, not by the release timer
        for (int i = 0; i < count; ++i) stage->SpawnEnlessMode(0);
        eng->Step(kFrame);
        int i = 0;
        for (auto& ref : stage->listVirusObjects) {
            auto* v = ref->GetComponent<Quellora::Virus>();
            const engine::Vector2 p(v->rb->position().x, kTopY - kSpread * static_cast<float>(i++) / count);
            v->rb->setPosition(p);
            VirusBody b;
            b.start = p;
            b.radius = ref->GetComponent<engine::CircleCollider2D>()->radius();
            if (v->blockerObject)
                if (auto* c = v->blockerObject->GetComponent<engine::CircleCollider2D>()) b.shieldRadius = c->radius();
            b.gravityScale = v->GetCurrentSpeed();
            if (v->data && v->data->fallingType == Quellora::FallingType::ZigZag)
                b.drift = {-v->fallingPower * static_cast<float>(v->dirFalling), -v->fallingPower};
            else if (v->data && v->data->fallingType == Quellora::FallingType::LikeAWind)
                b.drift = {-2 * v->fallingPower * static_cast<float>(v->dirFalling), -v->fallingPower};
            bodies.push_back(b);
        }
        engine::GameObject::Create("Recycler")->AddComponent<Recycler>();
        // Keep the character alive: the crowd never touches it, but guard the fever anyway.
        Quellora::PlayerProfileHelper::Instance()->CurrentStagePlayerTemp = 37;
    }
    ~CrowdedPlay() {
        eng.reset();
        std::filesystem::remove_all(dir);
    }
    CrowdedPlay(const CrowdedPlay&) = delete;  // owns the engine and its folder
    CrowdedPlay& operator=(const CrowdedPlay&) = delete;

    bool playing() const { return Quellora::GameManager::Instance()->GameManagerState == Quellora::GameState::Playing; }
};

// A bare Box2D world holding what the gameplay world holds for the crowd: walls,
// floor, the character's box, the blade's trigger circle, the falling circles
// with their shields, and the viruses' drift forces, stepped as the engine steps.
class BareWorld {
public:
    explicit BareWorld(const std::vector<VirusBody>& viruses) : world_(b2Vec2(0, -9.81f)) {
        world_.SetAllowSleeping(false);
        auto box = [&](float cx, float cy, float hw, float hh, b2BodyType type) {
            b2BodyDef d;
            d.type = type;
            d.position.Set(cx, cy);
            b2Body* b = world_.CreateBody(&d);
            b2PolygonShape s;
            s.SetAsBox(hw, hh);
            b->CreateFixture(&s, 0);
            return b;
        };
        box(-3.35f, 10, 0.5f, 20, b2_staticBody);
        box(3.35f, 10, 0.5f, 20, b2_staticBody);
        box(0, -7, 20, 1, b2_staticBody);
        character_ = box(0, -4, 0.45f, 0.65f, b2_kinematicBody);
        {
            b2BodyDef d;
            d.type = b2_kinematicBody;
            d.position.Set(0, -8);
            d.bullet = false;
            blade_ = world_.CreateBody(&d);
            b2CircleShape c;
            c.m_radius = 0.25f;
            b2FixtureDef f;
            f.shape = &c;
            f.isSensor = true;
            blade_->CreateFixture(&f);
        }
        for (const VirusBody& v : viruses) {
            b2BodyDef d;
            d.type = b2_dynamicBody;
            d.position.Set(v.start.x, v.start.y);
            d.fixedRotation = true;
            d.gravityScale = v.gravityScale;
            b2Body* b = world_.CreateBody(&d);
            b2CircleShape c;
            c.m_radius = v.radius;
            b2FixtureDef f;
            f.shape = &c;
            f.density = 1;
            // Viruses pass through one another, as in the game's collision matrix.
            f.filter.groupIndex = -1;
            b->CreateFixture(&f);
            if (v.shieldRadius > 0) {
                c.m_radius = v.shieldRadius;
                b->CreateFixture(&f);
            }
            bodies_.push_back(b);
            drift_.push_back(v.drift);
        }
    }
    void Step() {
        // The game pushes once a frame, six frames for every five steps.
        for (size_t i = 0; i < bodies_.size(); ++i)
            bodies_[i]->ApplyForceToCenter(b2Vec2(drift_[i].x * 1.2f, drift_[i].y * 1.2f), true);
        character_->SetLinearVelocity(b2Vec2(std::sin(t_) * 0.5f, 0));
        t_ += kFixedStep;
        world_.Step(kFixedStep, 8, 3);
        int i = 0;
        for (b2Body* b : bodies_) {
            ++i;
            if (b->GetPosition().y > kRecycleBelowY) continue;
            b->SetTransform(b2Vec2(-2.0f + 4.0f * static_cast<float>(i % 41) / 40.0f, kTopY), 0);
            b->SetLinearVelocity(b2Vec2(0, 0));
        }
    }
    const b2Profile& profile() const { return world_.GetProfile(); }

private:
    b2World world_;
    b2Body* character_ = nullptr;
    b2Body* blade_ = nullptr;
    float t_ = 0;
    std::vector<b2Body*> bodies_;
    std::vector<engine::Vector2> drift_;
};

}  // namespace bench_play
