// Cost of a headless gameplay frame in a crowded play, next to Box2D stepping
// the same falling bodies alone; the wall time of a whole scripted stage; and
// the process's peak memory.
//
// Goals: frame cost per simulated second at most 2x bare Box2D's; a scripted
// stage at 500 simulated seconds or more per wall second; peak memory < 100 MB.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/Autoplay.h"
#include "content/GameplayScene.h"
#include "content/Templates.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "frame/TimerCounter.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "gameplay/Virus.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;
constexpr float kFixedStep = 0.02f;
constexpr int kViruses = 200;
constexpr int kEffects = 5000;
// Viruses that reach this height go back to the top, so the crowd keeps falling
// and none reaches the character or the floor.
constexpr float kRecycleBelowY = -2.5f;
constexpr float kTopY = 5.6f;

double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string FreshDir(const std::string& tag) {
    auto p = std::filesystem::temp_directory_path() / ("quellora-bench-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

// The real gameplay scene with its tables and profile, main menu up.
std::unique_ptr<engine::Engine> MakeGameplay(const std::string& dir, uint32_t seed) {
    engine::Log::SetEchoToStderr(false);
    engine::EngineOptions o;
    o.seed = seed;
    o.persistentDataPath = dir + "/data";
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

// A bare Box2D world holding what the gameplay world holds for the crowd: walls,
// floor and the falling circles, stepped as the engine steps its own.
class BareWorld {
public:
    explicit BareWorld(const std::vector<engine::Vector2>& starts, const std::vector<float>& radii,
                       const std::vector<float>& gravityScales)
        : world_(b2Vec2(0, -9.81f)) {
        world_.SetAllowSleeping(false);
        auto box = [&](float cx, float cy, float hw, float hh) {
            b2BodyDef d;
            d.position.Set(cx, cy);
            b2Body* b = world_.CreateBody(&d);
            b2PolygonShape s;
            s.SetAsBox(hw, hh);
            b->CreateFixture(&s, 0);
        };
        box(-3.35f, 10, 0.5f, 20);
        box(3.35f, 10, 0.5f, 20);
        box(0, -7, 20, 1);
        for (size_t i = 0; i < starts.size(); ++i) {
            b2BodyDef d;
            d.type = b2_dynamicBody;
            d.position.Set(starts[i].x, starts[i].y);
            d.fixedRotation = true;
            d.gravityScale = gravityScales[i];
            b2Body* b = world_.CreateBody(&d);
            b2CircleShape c;
            c.m_radius = radii[i];
            b2FixtureDef f;
            f.shape = &c;
            f.density = 1;
            // Viruses pass through one another, as in the game's collision matrix.
            f.filter.groupIndex = -1;
            b->CreateFixture(&f);
            bodies_.push_back(b);
        }
    }
    void Step() {
        world_.Step(kFixedStep, 8, 3);
        int i = 0;
        for (b2Body* b : bodies_) {
            ++i;
            if (b->GetPosition().y > kRecycleBelowY) continue;
            b->SetTransform(b2Vec2(-2.0f + 4.0f * static_cast<float>(i % 41) / 40.0f, kTopY), 0);
            b->SetLinearVelocity(b2Vec2(0, 0));
        }
    }

private:
    b2World world_;
    std::vector<b2Body*> bodies_;
};

// A crowded endless play: 200 viruses falling, the effects of 455 cuts left behind.
void BM_CrowdedFrameVersusBareBox2D(benchmark::State& state) {
    const std::string dir = FreshDir("frame");
    auto eng = MakeGameplay(dir, 4242);
    auto* gm = Quellora::GameManager::Instance();
    gm->StartGameEndlessMode();
    Quellora::UIManager::Instance()->ShowGamePlay();
    Quellora::Stage* stage = gm->stage.get();
    stage->timeSpawn = 1e9f;  // the crowd is made here, not by the release timer
    for (int i = 0; i < kViruses; ++i) stage->SpawnEnlessMode(0);
    eng->Step(kFrame);
    std::vector<engine::Vector2> starts;
    std::vector<float> radii, scales;
    int i = 0;
    for (auto& ref : stage->listVirusObjects) {
        auto* v = ref->GetComponent<Quellora::Virus>();
        // Spread over the upper half so they do not all arrive together.
        const engine::Vector2 p(v->rb->position().x, kTopY - 8.0f * static_cast<float>(i++) / kViruses);
        v->rb->setPosition(p);
        starts.push_back(p);
        radii.push_back(ref->GetComponent<engine::CircleCollider2D>()->radius());
        scales.push_back(v->GetCurrentSpeed());
    }
    // What the cuts of a long play leave: blood and bubbles, kept until the play is cleared.
    Quellora::Virus* source = stage->listVirusObjects.front()->GetComponent<Quellora::Virus>();
    while (static_cast<int>(stage->listBloodObjects.size()) < kEffects) {
        stage->showBlood(source);
        stage->ShowBubbles(source);
    }
    engine::GameObject::Create("Recycler")->AddComponent<Recycler>();
    // Let the fades run out: the effects are old by the time the crowd is measured.
    eng->RunFor(6, kFrame);
    // Keep the character alive: the crowd never touches it, but guard the fever anyway.
    Quellora::PlayerProfileHelper::Instance()->CurrentStagePlayerTemp = 37;

    BareWorld bare(starts, radii, scales);
    double gameSeconds = 0, boxSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // One simulated second each: 60 frames of the game, 50 solver steps alone.
        auto t0 = Clock::now();
        for (int f = 0; f < 60; ++f) eng->Step(kFrame);
        auto t1 = Clock::now();
        for (int s = 0; s < 50; ++s) bare.Step();
        auto t2 = Clock::now();
        gameSeconds += std::chrono::duration<double>(t1 - t0).count();
        boxSeconds += std::chrono::duration<double>(t2 - t1).count();
        frames += 60;
    }
    if (gm->GameManagerState != Quellora::GameState::Playing) state.SkipWithError("the crowded play ended early");
    state.counters["ratio_vs_box2d"] = boxSeconds > 0 ? gameSeconds / boxSeconds : 0;
    state.counters["frame_us"] = frames ? gameSeconds / static_cast<double>(frames) * 1e6 : 0;
    state.counters["box2d_step_us"] = frames ? boxSeconds / (static_cast<double>(frames) / 60 * 50) * 1e6 : 0;
    state.counters["objects"] = static_cast<double>(eng->scenes().active().objectCount());
    state.counters["solver_bodies"] = eng->module<engine::PhysicsWorld>().bodyCount();
    state.counters["peak_MB"] = PeakMegabytes();
    eng.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CrowdedFrameVersusBareBox2D)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A whole numbered stage played by the bot, from its start to its result.
void BM_ScriptedStage(benchmark::State& state) {
    const int stageId = static_cast<int>(state.range(0));
    double simulated = 0, wall = 0;
    bool finished = true;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = FreshDir("stage");
        auto eng = MakeGameplay(dir, 99);
        auto* gm = Quellora::GameManager::Instance();
        engine::GameObject::Create("Bot")->AddComponent<Quellora::content::AutoplayBot>();
        Quellora::PlayerProfileHelper::Instance()->playerData->stage_id = stageId;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const double start = eng->time().time;
        gm->StartGame();
        Quellora::UIManager::Instance()->ShowGamePlay();
        int frames = 0;
        while (gm->GameManagerState == Quellora::GameState::Playing && frames < 60 * 600) {
            eng->Step(kFrame);
            ++frames;
        }
        simulated += eng->time().time - start;
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        finished &= gm->GameManagerState == Quellora::GameState::CompleteStage;
        state.PauseTiming();
        eng.reset();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    if (!finished) state.SkipWithError("the scripted stage did not finish");
    state.counters["sim_seconds_per_wall_second"] = wall > 0 ? simulated / wall : 0;
    state.counters["stage_sim_seconds"] = simulated / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ScriptedStage)->Arg(5)->Arg(19)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
