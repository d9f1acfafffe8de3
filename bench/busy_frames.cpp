// The frames a player actually meets, each measured next to its quiet twin in
// the same run, so another engineer's load on the machine cancels out:
//   touch_frame_ratio   the frame a touch begins in / an ordinary frame, 800 viruses (goal <= 1.5)
//   clear_20k_ms        clearing a play holding 20,000 freshly made effects (goal < 20 ms)
//   live_effects_ratio  a crowded frame with 5,000 live effects / the same frame without (goal <= 1.5)
//   static_bodies_ratio 9,900 idle static colliders + 100 moving bodies / the 100 alone (goal <= 1.5)
// and the crowded frame's scaling from 50 to 3,200 viruses with the broadphase's share
// (`linear_up_to`: the largest crowd before a virus costs a quarter more).
#include <benchmark/benchmark.h>

#include <sstream>

#include "BenchPlay.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"

namespace {

using namespace bench_play;

double TimeFrame(engine::Engine& eng) {
    const auto t0 = Clock::now();
    eng.Step(kFrame);
    return Seconds(t0, Clock::now());
}

size_t LiveViruses(const Quellora::Stage& stage) {
    size_t n = 0;
    for (auto& ref : stage.listVirusObjects)
        if (ref) ++n;
    return n;
}

void BM_TouchFrame(benchmark::State& state) {
    CrowdedPlay play(800);
    play.eng->RunFor(1, kFrame);
    auto& input = play.eng->module<engine::InputModule>();
    std::vector<double> ordinary, touch;
    for (auto _ : state) {
        for (int round = 0; round < 20; ++round) {
            ordinary.push_back(TimeFrame(*play.eng));
            // Somewhere along the crowd's lane, as a player's first tap lands.
            input.BeginTouch(0, {static_cast<float>(input.screenWidth()) * (0.3f + 0.02f * static_cast<float>(round)),
                                 static_cast<float>(input.screenHeight()) * 0.4f});
            touch.push_back(TimeFrame(*play.eng));
            input.EndTouch(0);
            play.eng->Run(3, kFrame);
        }
    }
    if (!play.playing()) state.SkipWithError("the crowded play ended early");
    // Every tap must meet the whole crowd, or the frames measure an empty play.
    if (LiveViruses(*play.stage) < 800) state.SkipWithError("the crowd thinned out");
    const double o = Median(ordinary), t = Median(touch);
    state.counters["touch_frame_ratio"] = o > 0 ? t / o : 0;
    state.counters["ordinary_frame_us"] = o * 1e6;
    state.counters["touch_frame_us"] = t * 1e6;
    state.counters["solver_bodies"] = play.eng->module<engine::PhysicsWorld>().bodyCount();
}
BENCHMARK(BM_TouchFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ClearEffects(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        CrowdedPlay play(20);
        MakeEffects(*play.stage, 20000);
        play.eng->Step(kFrame);  // their first frame: started, pushed, fading
        state.ResumeTiming();
        const auto t0 = Clock::now();
        play.stage->ClearOldData();
        play.eng->Step(kFrame);  // destruction is carried out at the frame's end
        ms.push_back(Seconds(t0, Clock::now()) * 1e3);
        state.PauseTiming();
        if (play.eng->scenes().active().objectCount() > 1000) state.SkipWithError("the effects were not cleared");
        state.ResumeTiming();
    }
    state.counters["clear_20k_ms"] = Median(ms);
}
BENCHMARK(BM_ClearEffects)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LiveEffects(benchmark::State& state) {
    CrowdedPlay play(200);
    play.eng->RunFor(1, kFrame);
    std::vector<double> ratios, quietUs, liveUs;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            double quiet = 0, live = 0;
            for (int f = 0; f < 30; ++f) quiet += TimeFrame(*play.eng);
            MakeEffects(*play.stage, 5000);
            play.eng->Step(kFrame);
            // The first half second: every bubble still flies, every sprite still fades.
            for (int f = 0; f < 30; ++f) live += TimeFrame(*play.eng);
            for (auto& ref : play.stage->listBloodObjects) engine::Destroy(ref);
            play.stage->listBloodObjects.clear();
            play.eng->Run(2, kFrame);
            ratios.push_back(live / quiet);
            quietUs.push_back(quiet / 30 * 1e6);
            liveUs.push_back(live / 30 * 1e6);
        }
    }
    if (!play.playing()) state.SkipWithError("the crowded play ended early");
    state.counters["live_effects_ratio"] = Median(ratios);
    state.counters["quiet_frame_us"] = Median(quietUs);
    state.counters["live_frame_us"] = Median(liveUs);
}
BENCHMARK(BM_LiveEffects)->Iterations(1)->Unit(benchmark::kMillisecond);

// Pushes its body round in a small circle, so it moves every step.
struct Orbiter : engine::Component {
    engine::Rigidbody2D* rb = nullptr;
    float phase = 0;
    void Start() override { rb = GetComponent<engine::Rigidbody2D>(); }
    void Update() override {
        phase += engine::Time::deltaTime();
        rb->AddForce({std::cos(phase * 3) * 2, 9.81f + std::sin(phase * 3) * 2});
    }
};

// Seconds per frame of a world with `idle` static colliders and 100 moving bodies.
double StaticWorldFrame(int idle, int frames) {
    engine::Engine eng;
    for (int i = 0; i < 100; ++i) {
        auto* go = engine::GameObject::Create("mover");
        go->transform().setPosition({static_cast<float>(i % 10) * 3.0f, static_cast<float>(i / 10) * 3.0f, 0});
        go->AddComponent<engine::Rigidbody2D>()->setGravityScale(1);
        go->AddComponent<engine::CircleCollider2D>()->setRadius(0.3f);
        go->AddComponent<Orbiter>()->phase = static_cast<float>(i);
    }
    for (int i = 0; i < idle; ++i) {
        // Scenery far off to one side: nothing moving comes near it.
        auto* go = engine::GameObject::Create("scenery");
        go->transform().setPosition(
            {100.0f + static_cast<float>(i % 100) * 2.0f, static_cast<float>(i / 100) * 2.0f, 0});
        go->AddComponent<engine::BoxCollider2D>()->setSize({1, 1});
    }
    eng.Run(5, kFrame);
    const auto t0 = Clock::now();
    eng.Run(frames, kFrame);
    return Seconds(t0, Clock::now()) / frames;
}

void BM_StaticBodies(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    std::vector<double> ratios, small, big;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            const double s = StaticWorldFrame(0, 600);
            const double b = StaticWorldFrame(9900, 600);
            ratios.push_back(b / s);
            small.push_back(s * 1e6);
            big.push_back(b * 1e6);
        }
    }
    state.counters["static_bodies_ratio"] = Median(ratios);
    state.counters["frame_us_100"] = Median(small);
    state.counters["frame_us_10000"] = Median(big);
}
BENCHMARK(BM_StaticBodies)->Iterations(1)->Unit(benchmark::kMillisecond);

// The crowded frame at four sizes: cost per virus, and how much of the solver's
// step is its broadphase (finding the pairs of shapes that may touch).
void BM_CrowdScaling(benchmark::State& state) {
    const int sizes[] = {50, 200, 800, 3200};
    double perVirus[4] = {}, share[4] = {}, frameUs[4] = {};
    engine::PhysicsWorld::setStepTiming(true);  // the broadphase share is read from the solver's timers
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            CrowdedPlay play(sizes[k]);
            play.eng->RunFor(1, kFrame);
            auto& world = play.eng->module<engine::PhysicsWorld>();
            std::vector<double> frames;
            double step = 0, broad = 0;
            for (int f = 0; f < 120; ++f) {
                frames.push_back(TimeFrame(*play.eng));
                const engine::PhysicsWorld::StepProfile p = world.lastStepProfile();
                step += p.stepMs;
                broad += p.broadphaseMs;
            }
            if (!play.playing()) state.SkipWithError("the crowded play ended early");
            frameUs[k] = Median(frames) * 1e6;
            perVirus[k] = frameUs[k] / sizes[k];
            share[k] = step > 0 ? broad / step : 0;
        }
    }
    engine::PhysicsWorld::setStepTiming(false);
    std::ostringstream label;
    int knee = -1;
    for (int k = 1; k < 4 && knee < 0; ++k)
        if (perVirus[k] > perVirus[k - 1] * 1.25) knee = k;
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(sizes[k]);
        state.counters["frame_us_" + n] = frameUs[k];
        state.counters["us_per_virus_" + n] = perVirus[k];
        state.counters["broadphase_share_" + n] = share[k];
    }
    if (knee < 0) {
        label << "linear from 50 to 3200 viruses (cost per virus within 25% between sizes)";
    } else {
        label << "linear up to " << sizes[knee - 1] << " viruses; at " << sizes[knee] << " a virus costs "
              << static_cast<int>(perVirus[knee] / perVirus[knee - 1] * 100 - 100) << "% more: ";
        if (share[knee] > share[knee - 1] * 1.2)
            label << "the broadphase's share grows (" << static_cast<int>(share[knee - 1] * 100) << "% -> "
                  << static_cast<int>(share[knee] * 100)
                  << "%): its tree deepens and more overlapping boxes are paired";
        else
            label << "the broadphase's share stays (" << static_cast<int>(share[knee] * 100)
                  << "%): the working set outgrows the caches";
    }
    // The sentence is the label; the size where the cost per virus stops being flat is a counter,
    // so the JSON report carries both and standard output holds nothing else.
    state.counters["linear_up_to"] = knee < 0 ? sizes[3] : sizes[knee - 1];
    state.SetLabel(label.str());
}
BENCHMARK(BM_CrowdScaling)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
