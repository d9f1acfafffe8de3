/*
 * Plays one stage with a scripted bot on a fresh engine and boils the play down to a PlayResult,
 * naming why it was lost and which kind of virus is to blame. It also reads the stage and virus
 * tables into plain structs that outlive the engine they were read on. Both jobs start their
 * engine through StartEngine and keep it in an inner block: managers are used only inside that
 * block, and the scratch folder is removed after it. PlaySeed gives each play a repeatable seed.
 */
#include "Balance.h"
#include "BalanceText.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "content/GameplayScene.h"
#include "content/ReplayPlayback.h"
#include "content/ReplayRecorder.h"
#include "data/GlobalGameplayConfig.h"
#include "data/StageDataHelper.h"
#include "data/VirusDataHelper.h"
#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Sha256.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "gameplay/Virus.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"

namespace fs = std::filesystem;

namespace Quellora::balance {

namespace {
constexpr float kFrame = 1.0f / 60;
// Ten minutes of play: far beyond any stage, so only a stuck play reaches it.
constexpr int kMaxFrames = 60 * 600;

// The caller owns the engine. Both paths lie under `dataDir`, so the engine has to be destroyed
// before that folder is removed.
std::unique_ptr<engine::Engine> StartEngine(uint32_t seed, const std::string& dataDir) {
    engine::Log::SetEchoToStderr(false);
    engine::EngineOptions o;
    o.seed = seed;
    o.persistentDataPath = (fs::path(dataDir) / "data").string();
    o.temporaryCachePath = (fs::path(dataDir) / "cache").string();
    // A simulated play's save and preferences are nobody's: no disk, no syncs.
    o.dataStorage = engine::DataStorage::Memory;
    return std::make_unique<engine::Engine>(o);
}

// Only values above 0 can win, so an empty map gives 0, the same as a PlayResult without a
// culprit. The comparison is strict: with {3: 2.0, 5: 2.0} the first key, 3, is kept.
template <class Map>
int ArgMax(const Map& m) {
    int best = 0;
    double value = 0;
    for (auto& [k, v] : m)
        if (v > value) {
            best = k;
            value = v;
        }
    return best;
}

// The file a run reads, named and hashed as the game would read it.
TableFile Describe(const std::string& path, const char* resource) {
    // A file that cannot be read is hashed as empty text; no error is raised here.
    const auto text = path.empty() ? engine::Resources::LoadText(resource) : engine::Files::ReadAllText(path);
    return {path.empty() ? std::string("built-in ") + resource : path, engine::Sha256Hex(text.value_or(""))};
}
}  // namespace

bool TablesInFolder(const std::string& folder, Tables& out, std::string& error) {
    // Cleared first, so a path left from an earlier call cannot stand in for a file this folder
    // lacks.
    out = {};
    const std::string stages = engine::Files::Combine(folder, "stage_data.csv");
    const std::string viruses = engine::Files::Combine(folder, "virus_data.csv");
    if (engine::Files::Exists(stages)) out.stagesPath = stages;
    if (engine::Files::Exists(viruses)) out.virusesPath = viruses;
    if (out.stagesPath.empty() && out.virusesPath.empty()) {
        error = folder + " holds neither stage_data.csv nor virus_data.csv";
        return false;
    }
    return true;
}

// The pointer goes into `stages` and holds only while that vector is unchanged; null for an
// unknown id.
const StageInfo* TableSummary::stage(int id) const {
    for (auto& s : stages)
        if (s.id == id) return &s;
    return nullptr;
}

// An id missing from the table still gets a label, such as "kind 7", so callers need not check.
std::string TableSummary::kindName(int id) const {
    for (auto& k : kinds)
        if (k.id == id) return k.name;
    return "kind " + std::to_string(id);
}

TableSummary ReadTables(const Tables& tables) {
    TableSummary out;
    out.stagesFile = Describe(tables.stagesPath, "stage_data");
    out.virusesFile = Describe(tables.virusesPath, "virus_data");
    // The process id keeps two processes reading at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("quellora-balance-read-" + std::to_string(::getpid()));
    {
        auto eng = StartEngine(1, dir.string());
        if (!tables.stagesPath.empty()) StageDataHelper::Instance()->LoadData(tables.stagesPath);
        if (!tables.virusesPath.empty()) VirusDataHelper::Instance()->LoadData(tables.virusesPath);
        content::LoadBuiltinTables();
        for (auto& row : StageDataHelper::Instance()->listData) {
            if (!row) continue;
            // Filled by position, so the values must stay in the order StageInfo declares its
            // fields.
            StageInfo info{row->stage_id,     row->max_point,    row->point_pass_level, row->point_1_star,
                           row->point_2_star, row->point_3_star, row->TotalVirus,       {}};
            // Entries with a count of 0 are dropped, so `kinds` lists only what the stage
            // releases.
            for (const StageVirusData& k : row->listVirus)
                if (k.number > 0) info.kinds.emplace_back(k.virus_id, k.number);
            out.stages.push_back(std::move(info));
        }
        for (auto& v : VirusDataHelper::Instance()->listVirusData)
            if (v) out.kinds.push_back({v->id, v->name, v->killEffect == KilledEffect::GameOver, v->score});
    }
    // The error code form does not throw: a folder that cannot be removed does not spoil the
    // summary.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return out;
}

// Each part is added and mixed in before the next, so order counts: stage 1 at level 2 differs
// from stage 2 at level 1. The level goes in by its index, so reordering the list of levels
// changes the seeds. The table side is no input, which lets two sides be played with equal seeds.
uint32_t PlaySeed(uint32_t seed, int stage, int levelIndex, int run) {
    // splitmix-style mixing: neighbouring plays get unrelated seeds.
    uint64_t x = seed;
    for (uint64_t part : {uint64_t(stage), uint64_t(levelIndex), uint64_t(run)}) {
        x += 0x9E3779B97F4A7C15ull + part;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        x ^= x >> 31;
    }
    // Folds the upper half into the lower, so all 64 mixed bits bear on the 32 that are returned.
    return static_cast<uint32_t>(x ^ (x >> 32));
}

// `dataDir` is deleted both before and after the play, so it must hold nothing worth keeping.
// `run` is not known here and stays 0 in the result; the caller has to fill it in.
PlayResult PlayOnce(const Tables& tables, int stageId, const autoplay::PlayerSkill& skill, uint32_t seed,
                    const std::string& dataDir, content::Replay* record) {
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::create_directories(dataDir, ec);
    PlayResult r;
    r.stage = stageId;
    r.level = skill.name;
    r.seed = seed;
    {
        auto eng = StartEngine(seed, dataDir);
        content::ReplayRecorder* recorder = nullptr;
        if (record) {
            recorder = &eng->module<content::ReplayRecorder>();
            content::ReplayHeader h = content::ReplayRecorder::HeaderNow("balance");
            h.level = skill.name;
            h.stage = stageId;
            recorder->Begin(std::move(h));
        }
        content::PrepareStagePlay(tables.stagesPath, tables.virusesPath);
        // This step comes before the bot and the stage start, and is not counted in `frames`.
        eng->Step(kFrame);
        auto* bot = engine::GameObject::Create("Bot")->AddComponent<autoplay::AutoplayBot>();
        // The bot's seed differs from the engine's but still follows from the play's seed, so the
        // play can be repeated.
        bot->SetSkill(skill, seed ^ 0x5bd1e995u);
        content::StartStagePlay(stageId);
        auto* gm = GameManager::Instance();
        auto* profile = PlayerProfileHelper::Instance();

        // What became of each released virus, to blame a loss on a kind.
        struct Track {
            // These values are copied when the virus is first seen, because its object may be gone
            // when blame is worked out.
            int kind = 0;
            float damage = 0, score = 0;
            bool gameOver = false;
            int state = 0;  // 0 not seen, 1 falling, 2 cut or gone
        };
        std::vector<Track> tracks;
        std::map<int, double> damageBy, missedScoreBy;
        float lastTemp = profile->CurrentStagePlayerTemp;
        int frames = 0;
        while (gm->GameManagerState == GameState::Playing && frames < kMaxFrames) {
            eng->Step(kFrame);
            ++frames;
            Stage* stage = gm->stage.get();
            if (!stage) break;
            const auto& list = stage->listVirusObjects;
            // Track i belongs to entry i of the stage's list, which relies on entries keeping
            // their place. The resize must come before `left` takes pointers into `tracks`, since
            // growing the vector can move its elements.
            tracks.resize(list.size());
            std::vector<Track*> left;
            for (size_t i = 0; i < list.size(); ++i) {
                Track& t = tracks[i];
                engine::GameObject* go = list[i].get();
                // A destroyed object, one marked for destruction and one without a Virus all give
                // null here and count as gone.
                Virus* v = go && !go->isMarkedForDestroy() ? go->GetComponent<Virus>() : nullptr;
                if (v && v->data) {
                    if (t.state == 0) {
                        t = {v->data->id, v->data->damage, v->data->score,
                             v->data->killEffect == KilledEffect::GameOver, 1};
                    }
                    // Going inactive while the object still exists counts as cut, so its later
                    // removal is not taken for a miss.
                    if (t.state == 1 && !v->IsActive) t.state = 2;
                    continue;
                }
                if (t.state == 1) {  // left play uncut: the floor or the character
                    t.state = 2;
                    missedScoreBy[t.kind] += t.score;
                    left.push_back(&t);
                }
            }
            // The last temperature is updated on every frame, also when it falls, so `rise` covers
            // one frame only.
            const float temp = profile->CurrentStagePlayerTemp;
            float rise = temp - lastTemp;
            lastTemp = temp;
            if (rise > 1e-4f) {
                // Those that left this frame and whose damage fits the rise hit the character.
                std::sort(left.begin(), left.end(), [](Track* a, Track* b) { return a->damage > b->damage; });
                for (Track* t : left)
                    if (t->damage > 0 && t->damage <= rise + 1e-4f) {
                        damageBy[t->kind] += t->damage;
                        rise -= t->damage;
                    }
            }
        }
        // Fetched again because the loop also ends when the stage is gone; score, stars and cuts
        // then keep their zeros.
        Stage* stage = gm->stage.get();
        r.frames = frames;
        r.endTemp = profile->CurrentStagePlayerTemp;
        bool allDone = false;
        if (stage) {
            r.won = stage->state == StageStatus::Win;
            r.stars = r.won ? stage->EarnStar : 0;
            r.score = stage->score;
            r.cuts = stage->numberCut;
            r.viruses = stage->stageData ? stage->stageData->TotalVirus : 0;
            allDone =
                stage->numberSpawn == r.viruses && static_cast<int>(stage->listKilledVirusName.size()) == r.viruses;
        }
        if (!r.won) {
            // The first match decides: a play that reaches the frame cap is a timeout even if its
            // temperature is over the limit too.
            if (frames >= kMaxFrames) {
                r.cause = "timeout";
            } else if (r.endTemp >= GlobalGameplayConfig::DeathStageTemp) {
                r.cause = "temperature";
                r.culprit = ArgMax(damageBy);
            } else if (allDone) {
                r.cause = "score";
                r.culprit = ArgMax(missedScoreBy);
            } else {
                r.cause = "game_over";
                for (auto& t : tracks)
                    if (t.state == 1 && t.gameOver) {
                        r.culprit = t.kind;
                        break;
                    }
            }
        }
        // Taken inside the block, while the engine whose module the recorder is still exists.
        if (recorder) *record = recorder->Snapshot();
    }
    fs::remove_all(dataDir, ec);
    return r;
}

}  // namespace Quellora::balance
