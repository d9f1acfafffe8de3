#include "Balance.h"
#include "BalanceText.h"

#include <poll.h>
#include <sys/wait.h>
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
#include "data/GlobalGameplayConfig.h"
#include "data/StageDataHelper.h"
#include "data/VirusDataHelper.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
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

std::unique_ptr<engine::Engine> StartEngine(const Tables& tables, uint32_t seed, const std::string& dataDir) {
    engine::Log::SetEchoToStderr(false);
    engine::EngineOptions o;
    o.seed = seed;
    o.persistentDataPath = (fs::path(dataDir) / "data").string();
    o.temporaryCachePath = (fs::path(dataDir) / "cache").string();
    auto eng = std::make_unique<engine::Engine>(o);
    if (!tables.stagesPath.empty()) StageDataHelper::Instance()->LoadData(tables.stagesPath);
    if (!tables.virusesPath.empty()) VirusDataHelper::Instance()->LoadData(tables.virusesPath);
    return eng;
}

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

bool WriteAll(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        const ssize_t n = ::write(fd, s.data() + off, s.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

// "3, 5-9, 12" from sorted stage numbers.
std::string Ranges(const std::vector<int>& ids) {
    std::string out;
    for (size_t i = 0; i < ids.size();) {
        size_t j = i;
        while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(ids[i]);
        if (j > i) out += "-" + std::to_string(ids[j]);
        i = j + 1;
    }
    return out;
}
}  // namespace

std::string TableSummary::kindName(int id) const {
    for (auto& k : kinds)
        if (k.id == id) return k.name;
    return "kind " + std::to_string(id);
}

TableSummary ReadTables(const Tables& tables) {
    TableSummary out;
    const fs::path dir = fs::temp_directory_path() / ("quellora-balance-read-" + std::to_string(::getpid()));
    {
        auto eng = StartEngine(tables, 1, dir.string());
        content::LoadBuiltinTables();
        for (auto& row : StageDataHelper::Instance()->listData) {
            if (!row) continue;
            out.stages.push_back({row->stage_id, row->point_pass_level, row->point_1_star, row->point_2_star,
                                  row->point_3_star, row->TotalVirus});
        }
        for (auto& v : VirusDataHelper::Instance()->listVirusData)
            if (v) out.kinds.push_back({v->id, v->name, v->killEffect == KilledEffect::GameOver});
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return out;
}

uint32_t PlaySeed(uint32_t seed, int stage, int levelIndex, int run) {
    // splitmix-style mixing: neighbouring plays get unrelated seeds.
    uint64_t x = seed;
    for (uint64_t part : {uint64_t(stage), uint64_t(levelIndex), uint64_t(run)}) {
        x += 0x9E3779B97F4A7C15ull + part;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        x ^= x >> 31;
    }
    return static_cast<uint32_t>(x ^ (x >> 32));
}

PlayResult PlayOnce(const Tables& tables, int stageId, const autoplay::PlayerSkill& skill, uint32_t seed,
                    const std::string& dataDir) {
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::create_directories(dataDir, ec);
    PlayResult r;
    r.stage = stageId;
    r.level = skill.name;
    r.seed = seed;
    {
        auto eng = StartEngine(tables, seed, dataDir);
        content::RegisterScenes(eng->scenes());
        content::LoadBuiltinTables();
        engine::SceneManager::LoadScene(content::kGameplaySceneName);
        eng->Step(kFrame);
        auto* bot = engine::GameObject::Create("Bot")->AddComponent<autoplay::AutoplayBot>();
        bot->SetSkill(skill, seed ^ 0x5bd1e995u);
        auto* gm = GameManager::Instance();
        auto* profile = PlayerProfileHelper::Instance();
        profile->playerData->stage_id = stageId;
        gm->StartGame();
        UIManager::Instance()->ShowGamePlay();

        // What became of each released virus, to blame a loss on a kind.
        struct Track {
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
            tracks.resize(list.size());
            std::vector<Track*> left;
            for (size_t i = 0; i < list.size(); ++i) {
                Track& t = tracks[i];
                engine::GameObject* go = list[i].get();
                Virus* v = go && !go->isMarkedForDestroy() ? go->GetComponent<Virus>() : nullptr;
                if (v && v->data) {
                    if (t.state == 0) {
                        t = {v->data->id, v->data->damage, v->data->score,
                             v->data->killEffect == KilledEffect::GameOver, 1};
                    }
                    if (t.state == 1 && !v->IsActive) t.state = 2;
                    continue;
                }
                if (t.state == 1) {  // left play uncut: the floor or the character
                    t.state = 2;
                    missedScoreBy[t.kind] += t.score;
                    left.push_back(&t);
                }
            }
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
    }
    fs::remove_all(dataDir, ec);
    return r;
}

namespace {
std::string Serialise(size_t job, const PlayResult& r) {
    std::ostringstream o;
    o << job << '\t' << r.won << '\t' << r.stars << '\t' << Fmt(r.score, 4) << '\t' << Fmt(r.endTemp, 4) << '\t'
      << r.cuts << '\t' << r.viruses << '\t' << r.frames << '\t' << (r.cause.empty() ? "-" : r.cause) << '\t'
      << r.culprit << '\n';
    return o.str();
}

bool Deserialise(const std::string& line, size_t& job, PlayResult& r) {
    std::istringstream in(line);
    std::string cause;
    if (!(in >> job >> r.won >> r.stars >> r.score >> r.endTemp >> r.cuts >> r.viruses >> r.frames >> cause >>
          r.culprit))
        return false;
    r.cause = cause == "-" ? "" : cause;
    return true;
}
}  // namespace

std::vector<PlayResult> RunAll(const RunOptions& options, std::string& error) {
    struct Job {
        int stage, level, run;
    };
    std::vector<Job> jobs;
    for (int s : options.stages)
        for (int l = 0; l < static_cast<int>(options.levels.size()); ++l)
            for (int run = 0; run < options.runs; ++run) jobs.push_back({s, l, run});
    std::vector<PlayResult> results(jobs.size());
    for (size_t j = 0; j < jobs.size(); ++j) {
        results[j].stage = jobs[j].stage;
        results[j].level = options.levels[jobs[j].level].name;
        results[j].run = jobs[j].run;
        results[j].seed = PlaySeed(options.seed, jobs[j].stage, jobs[j].level, jobs[j].run);
    }
    if (jobs.empty()) return results;
    const int workers = std::clamp(options.workers, 1, static_cast<int>(jobs.size()));

    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string pending;
    };
    std::vector<Worker> pool(workers);
    std::fflush(nullptr);
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = "cannot make a pipe for a worker";
            break;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            error = "cannot start a worker process";
            break;
        }
        if (pid == 0) {
            ::close(fds[0]);
            for (int o = 0; o < w; ++o) ::close(pool[o].fd);
            int status = 0;
            try {
                const std::string scratch =
                    (fs::temp_directory_path() / ("quellora-balance-" + std::to_string(::getpid()))).string();
                // Every worker-th play, so long and short stages spread evenly.
                for (size_t j = static_cast<size_t>(w); j < jobs.size(); j += static_cast<size_t>(workers)) {
                    const PlayResult r = PlayOnce(options.tables, jobs[j].stage, options.levels[jobs[j].level],
                                                  results[j].seed, scratch);
                    if (!WriteAll(fds[1], Serialise(j, r))) {
                        status = 3;
                        break;
                    }
                }
                std::error_code ec;
                fs::remove_all(scratch, ec);
            } catch (...) {
                status = 4;
            }
            ::close(fds[1]);
            ::_exit(status);
        }
        ::close(fds[1]);
        pool[w].pid = pid;
        pool[w].fd = fds[0];
    }

    size_t received = 0;
    std::vector<char> got(jobs.size(), 0);
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (auto& w : pool)
            if (w.fd >= 0) {
                fds.push_back({w.fd, POLLIN, 0});
                owners.push_back(&w);
            }
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            error = "waiting for the workers failed";
            break;
        }
        for (size_t k = 0; k < fds.size(); ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[k];
            char buf[4096];
            const ssize_t n = ::read(w.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(w.fd);
                w.fd = -1;
                continue;
            }
            w.pending.append(buf, static_cast<size_t>(n));
            for (size_t nl; (nl = w.pending.find('\n')) != std::string::npos;) {
                const std::string line = w.pending.substr(0, nl);
                w.pending.erase(0, nl + 1);
                size_t job = 0;
                PlayResult r;
                if (!Deserialise(line, job, r) || job >= jobs.size() || got[job]) {
                    error = "a worker sent a garbled result";
                    continue;
                }
                r.stage = results[job].stage;
                r.level = results[job].level;
                r.run = results[job].run;
                r.seed = results[job].seed;
                results[job] = r;
                got[job] = 1;
                ++received;
                if (options.progress) options.progress(static_cast<int>(received), static_cast<int>(jobs.size()));
            }
        }
    }
    for (auto& w : pool) {
        if (w.pid < 0) continue;
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (error.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) error = "a worker process failed";
    }
    if (error.empty() && received != jobs.size())
        error = "only " + std::to_string(received) + " of " + std::to_string(jobs.size()) + " plays came back";
    if (!error.empty()) return {};
    return results;
}

std::string CsvHeader() {
    return "stage,level,run,seed,won,stars,score,end_temp,cuts,viruses,frames,loss_cause,culprit_id,culprit_name";
}

std::string CsvLine(const PlayResult& r, const TableSummary& tables) {
    std::ostringstream o;
    o << r.stage << ',' << r.level << ',' << r.run << ',' << r.seed << ',' << (r.won ? 1 : 0) << ',' << r.stars << ','
      << Fmt(r.score, 2) << ',' << Fmt(r.endTemp, 2) << ',' << r.cuts << ',' << r.viruses << ',' << r.frames << ','
      << r.cause << ',';
    if (r.culprit) {
        std::string name = tables.kindName(r.culprit);
        std::replace(name.begin(), name.end(), ',', ' ');
        o << r.culprit << ',' << name;
    } else {
        o << ',';
    }
    return o.str();
}

Summary Summarise(const std::vector<PlayResult>& results, const TableSummary& tables,
                  const std::vector<std::string>& levels) {
    Summary s;
    s.levels = levels;
    for (const auto& st : tables.stages) {
        if (std::any_of(s.stages.begin(), s.stages.end(), [&](const StageInfo& x) { return x.id == st.id; }))
            continue;  // a repeated number plays its first row
        if (std::none_of(results.begin(), results.end(), [&](const PlayResult& r) { return r.stage == st.id; }))
            continue;
        s.stages.push_back(st);
    }
    s.stats.assign(s.stages.size(), std::vector<LevelStats>(levels.size()));
    for (size_t i = 0; i < s.stages.size(); ++i)
        for (size_t l = 0; l < levels.size(); ++l) {
            LevelStats& st = s.stats[i][l];
            for (const auto& r : results) {
                if (r.stage != s.stages[i].id || r.level != levels[l]) continue;
                ++st.plays;
                st.winRate += r.won;
                st.meanStars += r.stars;
                st.meanScore += r.score;
                st.meanEndTemp += r.endTemp;
                st.threeStarRate += r.stars == 3;
            }
            if (st.plays) {
                const double n = st.plays;
                st.winRate /= n;
                st.meanStars /= n;
                st.meanScore /= n;
                st.meanEndTemp /= n;
                st.threeStarRate /= n;
            }
        }
    return s;
}

std::vector<std::string> Findings(const Summary& s, const std::vector<PlayResult>& results,
                                  const TableSummary& tables) {
    std::vector<std::string> out;
    if (s.stages.empty() || s.levels.empty()) return out;
    const size_t weakest = 0, strongest = s.levels.size() - 1;
    // One figure per stage: wins and stars of every level together, 0 (all win
    // with three stars) to 1 (nobody wins).
    std::vector<double> hardness(s.stages.size());
    for (size_t i = 0; i < s.stages.size(); ++i) {
        double h = 0;
        for (auto& st : s.stats[i]) h += (1 - st.winRate) * 0.5 + (1 - st.meanStars / 3) * 0.5;
        hardness[i] = h / static_cast<double>(s.levels.size());
    }
    auto winRates = [&](size_t i) {
        std::string t;
        for (size_t l = 0; l < s.levels.size(); ++l)
            t += (l ? ", " : "") + s.levels[l] + " " + Percent(s.stats[i][l].winRate) + " won " +
                 Fmt(s.stats[i][l].meanStars, 1) + "*";
        return t;
    };
    for (size_t i = 1; i < s.stages.size(); ++i) {
        const double d = hardness[i] - hardness[i - 1];
        if (d < -0.05)
            out.push_back("Stage " + std::to_string(s.stages[i].id) + " is easier than stage " +
                          std::to_string(s.stages[i - 1].id) + " (hardness " + Fmt(hardness[i], 2) + " after " +
                          Fmt(hardness[i - 1], 2) + "; " + winRates(i) + ").");
        else if (d > 0.15)
            out.push_back("Difficulty jumps at stage " + std::to_string(s.stages[i].id) + " (hardness " +
                          Fmt(hardness[i - 1], 2) + " to " + Fmt(hardness[i], 2) + "; " + winRates(i) + ").");
    }
    std::vector<int> noThree, allPass;
    for (size_t i = 0; i < s.stages.size(); ++i) {
        if (s.stats[i][strongest].plays && s.stats[i][strongest].threeStarRate == 0) noThree.push_back(s.stages[i].id);
        if (s.stats[i][weakest].plays && s.stats[i][weakest].winRate == 1) allPass.push_back(s.stages[i].id);
    }
    if (!noThree.empty())
        out.push_back("No " + s.levels[strongest] + " player reaches the 3-star mark of stage" +
                      (noThree.size() > 1 ? "s " : " ") + Ranges(noThree) + ".");
    if (!allPass.empty())
        out.push_back("Every " + s.levels[weakest] + " player beats the pass mark of stage" +
                      (allPass.size() > 1 ? "s " : " ") + Ranges(allPass) + ".");
    std::map<int, int> blamed;
    int losses = 0;
    for (auto& r : results)
        if (!r.won) {
            ++losses;
            if (r.culprit) ++blamed[r.culprit];
        }
    if (losses > 0 && !blamed.empty()) {
        auto top = std::max_element(blamed.begin(), blamed.end(), [](auto& a, auto& b) { return a.second < b.second; });
        std::map<std::string, int> causes;
        for (auto& r : results)
            if (!r.won && r.culprit == top->first) ++causes[r.cause];
        std::string how;
        for (auto& [c, n] : causes) how += (how.empty() ? "" : ", ") + std::to_string(n) + " by " + c;
        out.push_back(tables.kindName(top->first) + " (virus " + std::to_string(top->first) + ") causes most losses: " +
                      std::to_string(top->second) + " of " + std::to_string(losses) + " (" + how + ").");
    } else if (losses == 0) {
        out.push_back("No play was lost.");
    }
    return out;
}

}  // namespace Quellora::balance
