/*
 * Plays recorded frames back into an engine and compares how the plays end. PlayStageReplay runs
 * the whole path: it turns down replays it cannot play, builds an engine from the header, starts a
 * recorder on it and steps through the frames. One frame runs between PrepareStagePlay and
 * StartStagePlay, and that order has to match the recorded run or later input meets a different
 * state. The recorder's results then go to CompareResults.
 */
#include "content/ReplayPlayback.h"

#include <filesystem>

#include "content/GameplayScene.h"
#include "content/ReplayRecorder.h"
#include "data/StageDataHelper.h"
#include "data/VirusDataHelper.h"
#include "engine/io/Files.h"
#include "gameplay/GameManager.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"

namespace Quellora::content {

void ReplayPlayback::StepFrame(engine::Engine& engine, const std::function<void(const ReplayEvent&)>& onEvent) {
    if (done()) return;
    const ReplayFrame& f = replay_.frames[next_++];
    auto& input = engine.module<engine::InputModule>();
    for (const ReplayEvent& e : f.events) {
        // Input has to be queued before Step below, or the frame would run without it. With no
        // onEvent, the other kinds are dropped.
        if (e.type == ReplayEvent::Type::Input)
            input.Queue(e.input);
        else if (onEvent)
            onEvent(e);
    }
    engine.Step(f.dt);
}

std::string CompareResults(const std::vector<ReplayResult>& recorded, const std::vector<ReplayResult>& replayed) {
    // Runs to the longer list, so a missing or extra play is reported too: with two recorded and
    // one replayed, i = 1 reports that play 2 did not end.
    for (size_t i = 0; i < recorded.size() || i < replayed.size(); ++i) {
        if (i >= replayed.size())
            return "play " + std::to_string(i + 1) + " (" + recorded[i].describe() + " in frame " +
                   std::to_string(recorded[i].frame) + ") did not end";
        if (i >= recorded.size())
            return "play " + std::to_string(i + 1) + " ended (" + replayed[i].describe() + ") where none did";
        if (!(recorded[i] == replayed[i]))
            return "play " + std::to_string(i + 1) + " was " + recorded[i].describe() + " in frame " +
                   std::to_string(recorded[i].frame) + ", and is " + replayed[i].describe() + " in frame " +
                   std::to_string(replayed[i].frame);
    }
    return "";
}

void PrepareStagePlay(const std::string& stagesFile, const std::string& virusesFile) {
    // An empty name skips its load and leaves that table to LoadBuiltinTables below.
    if (!stagesFile.empty()) StageDataHelper::Instance()->LoadData(stagesFile);
    if (!virusesFile.empty()) VirusDataHelper::Instance()->LoadData(virusesFile);
    RegisterScenes(engine::Engine::current().scenes());
    LoadBuiltinTables();
    engine::SceneManager::LoadScene(kGameplaySceneName);
}

void StartStagePlay(int stage) {
    PlayerProfileHelper::Instance()->playerData->stage_id = stage;
    GameManager::Instance()->StartGame();
    UIManager::Instance()->ShowGamePlay();
}

ReplayOutcome PlayStageReplay(const Replay& replay) {
    ReplayOutcome out;
    const ReplayHeader& h = replay.header;
    if (h.mode != "balance") {
        out.refused = "it is a " + h.mode + " replay, not one stage's";
        return out;
    }
    out.refused = ReplayRefusal(h);
    if (!out.refused.empty()) return out;
    const std::string dir = engine::Files::MakePrivateFolder("quellora-replay-");
    if (dir.empty()) {
        out.refused = "no private folder to play it in";
        return out;
    }
    {
        // The inner block destroys the engine before the folder its paths point into is removed.
        engine::EngineOptions o;
        o.seed = h.seed;
        o.persistentDataPath = engine::Files::Combine(dir, "data");
        o.temporaryCachePath = engine::Files::Combine(dir, "cache");
        o.dataStorage = engine::DataStorage::Memory;
        engine::Engine eng(o);
        engine::Screen::SetResolution(h.screenWidth, h.screenHeight);
        auto& recorder = eng.module<ReplayRecorder>();
        // Has to come before the first step: until Begin, the recorder stores no frames and looks
        // for no results.
        recorder.Begin(h);
        PrepareStagePlay(h.stageTables.empty() ? "" : h.stageTables.front().file,
                         h.virusTables.empty() ? "" : h.virusTables.front().file);
        ReplayPlayback playback(replay);
        playback.StepFrame(eng);
        StartStagePlay(h.stage);
        while (!playback.done()) playback.StepFrame(eng);
        // Taken inside the block, as the recorder is a module of eng and goes with it.
        out.results = recorder.Snapshot().results;
        out.frames = playback.frame();
    }
    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be deleted still leaves the
    // outcome to return.
    std::filesystem::remove_all(dir, ec);
    out.difference = CompareResults(replay.results, out.results);
    return out;
}

}  // namespace Quellora::content
