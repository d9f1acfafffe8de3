/*
 * Turns the text of a targets table into checked bands and finds those that apply to a stage and
 * level. LoadTargets fetches the text, built in or from a file, and passes it to ParseTargets,
 * which stops at the first mistake. Cells hold percentages, while a parsed Target holds shares
 * from 0 to 1. The result is filled row by row, so after a false return it can still hold the rows
 * before the mistake: use it only after true.
 */
#include "Targets.h"

#include <algorithm>
#include <cmath>

#include "BalanceText.h"
#include "data/CSVManager.h"
#include "engine/io/Files.h"
#include "engine/io/Resources.h"
#include "engine/io/Sha256.h"

namespace Quellora::balance {

const char* MeasureName(Measure m) { return m == Measure::Win ? "win" : "three_stars"; }
const char* MeasureVerb(Measure m) { return m == Measure::Win ? "wins" : "earns 3 stars in"; }

std::string Target::describe() const {
    if (atLeast && atMost) return "target " + Percent(*atLeast) + "-" + Percent(*atMost);
    if (atLeast) return "target >= " + Percent(*atLeast);
    // With neither bound set this reads as at most 1, the whole range; ParseTargets refuses such a
    // row.
    return "target <= " + Percent(atMost.value_or(1));
}

// The pointers lead into `targets`, so they hold only while that vector is neither changed nor
// destroyed. Overlapping targets are all returned, in file order.
std::vector<const Target*> TargetSet::covering(int stage, const std::string& level) const {
    std::vector<const Target*> out;
    for (const auto& t : targets)
        if (t.covers(stage, level)) out.push_back(&t);
    return out;
}

namespace {

// True means "no mistake", not "a value was found": a blank cell leaves `out` unset. A cell of 70
// gives 0.7.
bool share(const std::string& cell, std::optional<double>& out) {
    if (cell.find_first_not_of(' ') == std::string::npos) return true;
    float v = 0;
    // The finite test is needed for NaN, which would slip through both range comparisons.
    if (!CSVManager::TryParseFloat(cell, v) || !std::isfinite(v) || v < 0 || v > 100) return false;
    out = v / 100.0;
    return true;
}

}  // namespace

bool ParseTargets(const std::string& text, const std::string& source, const std::vector<std::string>& knownLevels,
                  TargetSet& out, std::string& error) {
    out = {};
    out.source = source;
    // Hashes the raw text, so even a change in spacing gives another sum.
    out.sha256 = engine::Sha256Hex(text);
    const std::vector<std::string> columns = {"level",    "first_stage", "last_stage", "measure",
                                              "at_least", "at_most",     "note"};
    // For each entry of `columns`, its cell index in this file, or -1 when absent. A header
    // starting "note,level" gives at[6] = 0 and at[0] = 1, so columns may stand in any order.
    std::vector<int> at(columns.size(), -1);
    bool header = true;
    const auto lines = engine::Files::SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string where = source + ":" + std::to_string(i + 1) + ": ";
        const std::string line = CSVManager::CleanLine(lines[i]);
        if (CSVManager::IsBlankLine(line)) continue;
        const auto cells = CSVManager::SplitFields(line);
        if (header) {
            header = false;
            // Unknown columns are ignored; of a repeated name the last one counts.
            for (size_t c = 0; c < cells.size(); ++c) {
                auto it = std::find(columns.begin(), columns.end(), cells[c]);
                if (it != columns.end()) at[static_cast<size_t>(it - columns.begin())] = static_cast<int>(c);
            }
            // The bound leaves out the last column, `note`, which is optional. A header may also
            // lack the two limits, but then the check for a missing limit below refuses its rows.
            for (size_t c = 0; c + 1 < columns.size(); ++c)
                if (at[c] < 0 && columns[c] != "at_most" && columns[c] != "at_least") {
                    error = where + "the header lacks the column \"" + columns[c] + "\"";
                    return false;
                }
            continue;
        }
        // A short row or an absent column reads as an empty cell.
        auto cell = [&](size_t c) {
            return at[c] >= 0 && static_cast<size_t>(at[c]) < cells.size() ? cells[static_cast<size_t>(at[c])]
                                                                           : std::string();
        };
        Target t;
        t.line = static_cast<int>(i) + 1;
        t.level = cell(0);
        if (std::find(knownLevels.begin(), knownLevels.end(), t.level) == knownLevels.end()) {
            error = where + "unknown level \"" + t.level + "\"";
            return false;
        }
        if (!CSVManager::TryParseInt(cell(1), t.firstStage) || t.firstStage < 1) {
            error = where + "first_stage must be a stage number from 1";
            return false;
        }
        const std::string last = cell(2);
        // A blank cell keeps lastStage at 0, which covers() takes as no upper end. A written 0 is
        // refused, being below first_stage.
        if (last.find_first_not_of(' ') != std::string::npos &&
            (!CSVManager::TryParseInt(last, t.lastStage) || t.lastStage < t.firstStage)) {
            error = where + "last_stage must be empty (to the end) or a stage number from first_stage on";
            return false;
        }
        const std::string measure = cell(3);
        if (measure == "win")
            t.measure = Measure::Win;
        else if (measure == "three_stars")
            t.measure = Measure::ThreeStars;
        else {
            error = where + "measure must be \"win\" or \"three_stars\"";
            return false;
        }
        if (!share(cell(4), t.atLeast) || !share(cell(5), t.atMost)) {
            error = where + "at_least and at_most are percentages from 0 to 100";
            return false;
        }
        if (!t.atLeast && !t.atMost) {
            error = where + "a target needs at_least, at_most or both";
            return false;
        }
        // Equal limits pass: a band of a single value.
        if (t.atLeast && t.atMost && *t.atLeast > *t.atMost) {
            error = where + "at_least is above at_most";
            return false;
        }
        t.note = cell(6);
        out.targets.push_back(std::move(t));
    }
    // Reached with `header` still set only if no line had content. A header without rows is
    // accepted and gives no targets.
    if (header) {
        error = source + ": no header";
        return false;
    }
    return true;
}

bool LoadTargets(const std::string& path, const std::vector<std::string>& knownLevels, TargetSet& out,
                 std::string& error) {
    if (path.empty()) {
        const auto text = engine::Resources::LoadText("balance_targets");
        if (!text) {
            error = "the built-in targets are missing";
            return false;
        }
        return ParseTargets(*text, "built-in balance_targets", knownLevels, out, error);
    }
    const auto text = engine::Files::ReadAllText(path);
    if (!text) {
        error = "cannot read " + path;
        return false;
    }
    return ParseTargets(*text, path, knownLevels, out, error);
}

}  // namespace Quellora::balance
