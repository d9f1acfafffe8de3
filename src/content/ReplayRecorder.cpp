/*
 * Turns a running engine's input and frame timing into a Replay. Events gather in pending_, from
 * the input module's hook or from Pointer, Key and Resize; BeginFrame moves them to frame_, and
 * EndFrame stores them with the time step, then checks whether a play has just ended. Nothing is
 * kept before Begin. Snapshot returns a copy of what has been gathered, with the tables and
 * testing configuration described in its header.
 */
#include "content/ReplayRecorder.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "data/GamePlayTestingConfig.h"
#include "data/Settings.h"
#include "data/StageDataHelper.h"
#include "data/VirusDataHelper.h"
#include "engine/core/BuildInfo.h"
#include "engine/io/Files.h"
#include "engine/io/PreferenceStore.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "profile/PlayerProfileHelper.h"

namespace Quellora::content {

ReplayRecorder::ReplayRecorder(engine::Engine& engine) : engine_(engine) {
    engine_.module<engine::InputModule>().onQueued = [this](const engine::InputEvent& e) {
        if (!on_) return;
        ReplayEvent r;
        r.type = ReplayEvent::Type::Input;
        r.input = e;
        pending_.push_back(r);
    };
}

ReplayRecorder::~ReplayRecorder() {
    // Clears the hook, which holds a pointer to this recorder and would otherwise call into a
    // destroyed object. The lookup may give null when the input module is already gone.
    if (auto* input = engine_.findModule<engine::InputModule>()) input->onQueued = nullptr;
}

ReplayHeader ReplayRecorder::HeaderNow(const std::string& mode) {
    engine::Engine& e = engine::Engine::current();
    ReplayHeader h;
    h.mode = mode;
    h.seed = e.options().seed;
    const auto& input = e.module<engine::InputModule>();
    h.screenWidth = input.screenWidth();
    h.screenHeight = input.screenHeight();
    // Only what shapes play: the house ads' rates and times, never a key or an address.
    h.settings = Settings::Current().ToJson("house_ads_");
    const std::string data = e.options().persistentDataPath;
    // The save and preferences are read as stored, so changes not yet written are missed. A file
    // that cannot be read becomes an empty string.
    h.save = engine::Files::ReadAllText(engine::Files::Combine(data, PlayerProfileHelper::saveFileName)).value_or("");
    h.prefs = engine::Files::ReadAllText(engine::Files::Combine(data, engine::PreferenceStore::fileName)).value_or("");
    h.clock = static_cast<int64_t>(std::time(nullptr));
    return h;
}

void ReplayRecorder::Begin(ReplayHeader header) {
    replay_ = {};
    replay_.header = std::move(header);
    // Replaces whatever version the header carried, so a replay that is played back and recorded
    // again names the build now running.
    replay_.header.version = engine::BuildVersion();
    pending_.clear();
    on_ = true;
}

// Shares pending_ with the input hook, Key and Resize, so events of different kinds keep the order
// they arrived in.
void ReplayRecorder::Pointer(engine::TouchPhase phase, engine::Vector2 canvas) {
    if (!on_) return;
    ReplayEvent e;
    e.type = ReplayEvent::Type::Pointer;
    e.phase = phase;
    e.canvas = canvas;
    pending_.push_back(e);
}

void ReplayRecorder::Key(const std::string& name) {
    if (!on_) return;
    ReplayEvent e;
    e.type = ReplayEvent::Type::Key;
    e.key = name;
    pending_.push_back(e);
}

void ReplayRecorder::Resize(int width, int height) {
    if (!on_) return;
    ReplayEvent e;
    e.type = ReplayEvent::Type::Resize;
    e.width = width;
    e.height = height;
    pending_.push_back(e);
}

void ReplayRecorder::BeginFrame() {
    // What came in since the last frame is what this frame takes; what its own
    // updates hand in belongs to the next.
    frame_ = std::move(pending_);
    // A moved-from vector has no promised contents, so it is emptied by hand.
    pending_.clear();
}

void ReplayRecorder::EndFrame() {
    if (!on_) return;
    // The unscaled step is stored because playback passes it straight to Engine::Step.
    replay_.frames.push_back({std::move(frame_), engine_.time().unscaledDeltaTime});
    frame_.clear();
    watchResults();
}

void ReplayRecorder::watchResults() {
    if (!gm_) {
        gm_ = engine::FindObjectOfType<GameManager>();
        if (!gm_) return;
    }
    // The stage keeps its result until the next start, however soon the screens move on.
    Stage* stage = gm_->stage.get();
    const bool ended = stage && (stage->state == StageStatus::Win || stage->state == StageStatus::Lose);
    // Only the change to an ended state counts: a win that stays up for 60 frames gives one
    // result, and the next needs a frame in between where the stage is not ended.
    if (ended && !ended_) {
        ReplayResult r;
        // EndFrame has already stored this frame, so with 120 frames held the index is 119.
        r.frame = static_cast<int>(replay_.frames.size()) - 1;
        r.stage = stage->stageData ? stage->stageData->stage_id : 0;
        // An endless play counts as won however it ends, so it keeps its stars even when the state
        // is Lose.
        r.won = stage->state == StageStatus::Win || gm_->selectedGameMode == GameMode::Endless;
        r.stars = r.won ? stage->EarnStar : 0;
        r.score = static_cast<int>(stage->score);
        replay_.results.push_back(r);
        if (onResult) onResult(r);
    }
    ended_ = ended;
}

Replay ReplayRecorder::Snapshot() const {
    // Works on a copy, so the tables added below do not pile up in replay_ from one call to the
    // next.
    Replay r = replay_;
    // The tables as the play read them, hashed now that they are in.
    if (auto* stages = engine::FindObjectOfType<StageDataHelper>())
        for (const auto& f : stages->loadedFrom) r.header.stageTables.push_back(DescribeTable(f, "stage_data"));
    if (auto* viruses = engine::FindObjectOfType<VirusDataHelper>())
        for (const auto& f : viruses->loadedFrom) r.header.virusTables.push_back(DescribeTable(f, "virus_data"));
    if (auto* config = engine::FindObjectOfType<GamePlayTestingConfig>(); config && config->gameTestingConfigs) {
        const auto& c = *config->gameTestingConfigs;
        r.header.testingConfig = nlohmann::json{
            {"droppingTypeRate",
             {{"gravity_rate", c.droppingTypeRate.gravity_rate},
              {"fade_in_duration_rate", c.droppingTypeRate.fade_in_duration_rate}}},
            {"otherConfig",
             c.otherConfig}}.dump();
        r.header.testingConfigFile = config->loadedFrom;
    }
    return r;
}

}  // namespace Quellora::content
