#pragma once
// The designer's targets: per skill level and range of stages, the band a rate
// must stay in ("novice wins at least 70 % of stages 1-5").
#include <optional>
#include <string>
#include <vector>

namespace Quellora::balance {

enum class Measure { Win, ThreeStars };
const char* MeasureName(Measure m);  // as in the file: "win", "three_stars"
const char* MeasureVerb(Measure m);  // as in a finding: "wins", "earns 3 stars in"

struct Target {
    std::string level;
    int firstStage = 1;
    int lastStage = 0;  // 0: to the last stage
    Measure measure = Measure::Win;
    std::optional<double> atLeast, atMost;  // shares, 0 to 1
    std::string note;
    int line = 0;  // in its file

    bool covers(int stage, const std::string& lvl) const {
        return lvl == level && stage >= firstStage && (lastStage == 0 || stage <= lastStage);
    }
    // "target >= 70%", "target 20-80%"
    std::string describe() const;
};

struct TargetSet {
    std::vector<Target> targets;
    std::string source;  // a path, or "built-in balance_targets"
    std::string sha256;
    std::vector<const Target*> covering(int stage, const std::string& level) const;
};

// Parses a targets file (CSV: level, first_stage, last_stage, measure, at_least,
// at_most, note; shares in percent). `knownLevels` catches a misspelt level.
// False with `error` naming the line on a mistake.
bool ParseTargets(const std::string& text, const std::string& source, const std::vector<std::string>& knownLevels,
                  TargetSet& out, std::string& error);

// The shipped targets (resources/balance_targets.csv), or the file at `path`.
bool LoadTargets(const std::string& path, const std::vector<std::string>& knownLevels, TargetSet& out,
                 std::string& error);

}  // namespace Quellora::balance
