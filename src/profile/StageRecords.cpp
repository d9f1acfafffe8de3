/*
 * Keeps the best stars and scores in the preferences and writes only when the stored result
 * changes. Zero stars means no win yet, but 0 is a real score, so -1 marks a score not yet set.
 * Values are clamped as they are read, so an odd stored number does not reach callers. Stage and
 * endless scores share one routine and differ only in the key.
 */
#include "profile/StageRecords.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"

namespace Quellora {

namespace {
std::string starsKey(int stageId) { return "stage_stars_" + std::to_string(stageId); }
std::string bestKey(int stageId) { return "stage_best_" + std::to_string(stageId); }
const std::string kEndlessBest = "endless_best";

ScoreRecord record(const std::string& key, int score) {
    auto& prefs = engine::Engine::current().preferences();
    ScoreRecord r;
    r.previous = std::max(prefs.GetInt(key, -1), -1);
    score = std::max(score, 0);
    // A first play is not a new best. With nothing stored, 500 gives previous -1, best 500 and
    // newBest false; 700 after that gives previous 500 and newBest true.
    r.newBest = r.previous >= 0 && score > r.previous;
    r.best = std::max(score, r.previous);
    // A first play that scores 0 is stored too, since 0 differs from -1.
    if (r.best != r.previous) {
        prefs.SetInt(key, r.best);
        prefs.Save();
    }
    return r;
}
}  // namespace

int BestStars(int stageId) {
    return std::clamp(engine::Engine::current().preferences().GetInt(starsKey(stageId), 0), 0, 3);
}

void RecordStars(int stageId, int stars) {
    stars = std::clamp(stars, 0, 3);
    // Stage ids start at 1, and an equal result is not written again.
    if (stageId < 1 || stars <= BestStars(stageId)) return;
    auto& prefs = engine::Engine::current().preferences();
    prefs.SetInt(starsKey(stageId), stars);
    prefs.Save();
}

int BestScore(int stageId) {
    return std::max(engine::Engine::current().preferences().GetInt(bestKey(stageId), -1), -1);
}

int BestEndlessScore() { return std::max(engine::Engine::current().preferences().GetInt(kEndlessBest, -1), -1); }

ScoreRecord RecordBestScore(int stageId, int score) {
    if (stageId < 1) return {};
    return record(bestKey(stageId), score);
}

ScoreRecord RecordBestEndlessScore(int score) { return record(kEndlessBest, score); }

}  // namespace Quellora
