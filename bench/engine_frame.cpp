// Cost of one headless frame: objects without per-frame callbacks must cost
// nothing, so a world of 10,000 objects of which 100 update should run about
// as fast as a world of just those 100 (counter "ratio", goal at most 1.5).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Engine.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    void Update() override {
        angle += engine::Time::deltaTime() * 90;
        transform().setLocalEulerAngles({0, 0, angle});
    }
};

struct Scenery : engine::Component {};

constexpr float kDt = 1.0f / 60;

// Builds `total` objects, the first `busy` of them updating, and warms the loop up.
// Hidden scenery stands for the closed popups and pooled effects of a real scene.
void buildWorld(int total, int busy, bool hideScenery = false) {
    for (int i = 0; i < total; ++i) {
        engine::GameObject* go = engine::GameObject::Create("object");
        if (i < busy) {
            go->AddComponent<Spinner>();
        } else {
            go->AddComponent<Scenery>();
            if (hideScenery) go->SetActive(false);
        }
    }
    engine::Engine::current().Run(3, kDt);
}

// Seconds per frame, measured over `frames` frames.
double secondsPerFrame(int total, int busy, int frames, bool hideScenery = false) {
    engine::Engine eng;
    buildWorld(total, busy, hideScenery);
    const auto t0 = std::chrono::steady_clock::now();
    eng.Run(frames, kDt);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count() / frames;
}

void BM_Frame(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    const int total = static_cast<int>(state.range(0));
    engine::Engine eng;
    buildWorld(total, 100);
    for (auto _ : state) eng.Step(kDt);
    state.counters["objects"] = total;
    state.counters["per_frame_callbacks"] = static_cast<double>(eng.updateListSize());
}
BENCHMARK(BM_Frame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Both worlds timed side by side, best of several rounds each to shed noise.
void BM_FrameRatio(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    double big = 0, hidden = 0, small = 0;
    for (auto _ : state) {
        double bestBig = 1e9, bestHidden = 1e9, bestSmall = 1e9;
        for (int round = 0; round < 5; ++round) {
            bestSmall = std::min(bestSmall, secondsPerFrame(100, 100, 2000));
            bestBig = std::min(bestBig, secondsPerFrame(10000, 100, 2000));
            bestHidden = std::min(bestHidden, secondsPerFrame(10000, 100, 2000, true));
        }
        big = bestBig;
        hidden = bestHidden;
        small = bestSmall;
    }
    state.counters["frame_us_10000"] = big * 1e6;
    state.counters["frame_us_100"] = small * 1e6;
    state.counters["ratio"] = big / small;
    state.counters["ratio_hidden"] = hidden / small;
}
BENCHMARK(BM_FrameRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
