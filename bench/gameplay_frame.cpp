// Cost of a headless gameplay frame in a crowded play, next to Box2D stepping
// the same bodies with the same forces alone; the speed of whole scripted
// stages; and the process's peak memory.
//
// Goals: ratio_vs_box2d (the crowded frame over bare Box2D, per simulated
// second) at most 1.5; sim_speed (simulated seconds per wall second over the
// three longest stages, played by the scripted player) at least 2,000;
// sim_save_ratio (the 30-stage headless run's speed as built over its speed with
// saving switched off entirely, the two side by side) at least 0.9.
#include <benchmark/benchmark.h>

#include "BenchPlay.h"
#include "app/HeadlessRun.h"
#include "autoplay/Autoplay.h"
#include "data/StageDataHelper.h"

namespace {

using namespace bench_play;

constexpr int kViruses = 200;
constexpr int kEffects = 5000;

// A crowded endless play: 200 viruses falling, the effects of 455 cuts left behind.
void BM_CrowdedFrameVersusBareBox2D(benchmark::State& state) {
    CrowdedPlay play(kViruses);
    // What the cuts of a long play leave: blood and bubbles, kept until the play is cleared.
    Quellora::Virus* source = play.stage->listVirusObjects.front()->GetComponent<Quellora::Virus>();
    while (static_cast<int>(play.stage->listBloodObjects.size()) < kEffects) {
        play.stage->showBlood(source);
        play.stage->ShowBubbles(source);
    }
    // Let the fades run out: the effects are old by the time the crowd is measured.
    play.eng->RunFor(6, kFrame);
    Quellora::PlayerProfileHelper::Instance()->CurrentStagePlayerTemp = 37;

    BareWorld bare(play.bodies);
    std::vector<double> ratios;
    double gameSeconds = 0, boxSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // One simulated second each: 60 frames of the game, 50 solver steps alone.
        auto t0 = Clock::now();
        for (int f = 0; f < 60; ++f) play.eng->Step(kFrame);
        auto t1 = Clock::now();
        for (int s = 0; s < 50; ++s) bare.Step();
        auto t2 = Clock::now();
        gameSeconds += Seconds(t0, t1);
        boxSeconds += Seconds(t1, t2);
        ratios.push_back(Seconds(t0, t1) / Seconds(t1, t2));
        frames += 60;
    }
    if (!play.playing()) state.SkipWithError("the crowded play ended early");
    state.counters["ratio_vs_box2d"] = Median(ratios);
    state.counters["frame_us"] = frames ? gameSeconds / static_cast<double>(frames) * 1e6 : 0;
    state.counters["box2d_step_us"] = frames ? boxSeconds / (static_cast<double>(frames) / 60 * 50) * 1e6 : 0;
    state.counters["objects"] = static_cast<double>(play.eng->scenes().active().objectCount());
    state.counters["solver_bodies"] = play.eng->module<engine::PhysicsWorld>().bodyCount();
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_CrowdedFrameVersusBareBox2D)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The numbered stages that release the most viruses: the longest plays.
std::vector<int> LongestStages(int count) {
    const std::string dir = FreshDir("tables");
    auto eng = MakeGameplay(dir, 1);
    std::vector<std::pair<int, int>> byLength;
    for (auto& row : Quellora::StageDataHelper::Instance()->listData)
        if (row) byLength.emplace_back(row->TotalVirus, row->stage_id);
    std::sort(byLength.begin(), byLength.end(),
              [](auto& a, auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    std::vector<int> ids;
    for (size_t i = 0; i < byLength.size() && static_cast<int>(i) < count; ++i) ids.push_back(byLength[i].second);
    eng.reset();
    std::filesystem::remove_all(dir);
    return ids;
}

// Plays one numbered stage with the bot from its start to its result.
// Gives the simulated and the wall seconds; false when it did not finish.
bool PlayStage(int stageId, double& simulated, double& wall) {
    const std::string dir = FreshDir("stage");
    auto eng = MakeGameplay(dir, 99);
    auto* gm = Quellora::GameManager::Instance();
    engine::GameObject::Create("Bot")->AddComponent<Quellora::autoplay::AutoplayBot>();
    Quellora::PlayerProfileHelper::Instance()->playerData->stage_id = stageId;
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
    wall += Seconds(t0, Clock::now());
    const bool finished = gm->GameManagerState == Quellora::GameState::CompleteStage;
    eng.reset();
    std::filesystem::remove_all(dir);
    return finished;
}

void BM_ScriptedStages(benchmark::State& state) {
    const std::vector<int> stages = LongestStages(3);
    std::vector<double> speeds;
    double simulatedTotal = 0;
    bool finished = true;
    for (auto _ : state) {
        double simulated = 0, wall = 0;
        for (int id : stages) finished &= PlayStage(id, simulated, wall);
        speeds.push_back(wall > 0 ? simulated / wall : 0);
        simulatedTotal += simulated;
    }
    if (!finished) state.SkipWithError("a scripted stage did not finish");
    state.counters["sim_speed"] = Median(speeds);
    state.counters["sim_seconds_per_run"] = simulatedTotal / static_cast<double>(state.iterations());
    for (size_t i = 0; i < stages.size(); ++i) state.counters["stage_" + std::to_string(i + 1)] = stages[i];
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ScriptedStages)->Iterations(5)->Unit(benchmark::kMillisecond);

// The 30-stage headless run (`quellora --headless --stages 30 --seed 12345 --fast`);
// its simulated seconds per wall second.
double HeadlessRunSpeed(bool saving) {
    Quellora::app::CommandLine options;
    options.stages = 30;
    options.seed = 12345;
    options.fast = true;
    options.saving = saving;
    Quellora::app::HeadlessRun run(options);
    if (!run.SetUp()) return 0;
    const auto t0 = Clock::now();
    while (run.Frame() == Quellora::app::FrameStatus::Ran) {
    }
    const double wall = Seconds(t0, Clock::now());
    const double simulated = run.engine()->time().unscaledTime;
    run.Finish();
    return wall > 0 ? simulated / wall : 0;
}

void BM_HeadlessRunSaving(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    std::vector<double> ratios, built, unsaved;
    for (auto _ : state) {
        // Side by side, in turn, so a busy moment of the machine falls on both.
        const bool builtFirst = ratios.size() % 2 == 0;
        const double a = HeadlessRunSpeed(builtFirst), b = HeadlessRunSpeed(!builtFirst);
        const double withSaves = builtFirst ? a : b, without = builtFirst ? b : a;
        built.push_back(withSaves);
        unsaved.push_back(without);
        ratios.push_back(without > 0 ? withSaves / without : 0);
    }
    state.counters["sim_save_ratio"] = Median(ratios);
    state.counters["headless_sim_speed"] = Median(built);
    state.counters["unsaved_sim_speed"] = Median(unsaved);
}
BENCHMARK(BM_HeadlessRunSaving)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
