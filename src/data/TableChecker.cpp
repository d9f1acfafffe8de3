#include "data/TableChecker.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "data/CSVManager.h"
#include "data/StageDataHelper.h"
#include "data/StageTableSchema.h"
#include "data/VirusDataHelper.h"
#include "data/VirusTableSchema.h"
#include "engine/io/Files.h"
#include "engine/io/Resources.h"

namespace Quellora {

namespace {

struct Table {
    std::string source;
    bool found = false;
    std::vector<std::string> lines;
};

// Lines exactly as the loaders receive them from CSVManager.
Table readTable(const std::optional<std::string>& path, const std::string& resourceName) {
    Table t;
    t.source = path ? *path : resourceName;
    CSVManager csv;
    csv.SetFileName(path ? *path : resourceName);
    csv.SetResourceFileName(resourceName);
    csv.Import();
    if (const auto& content = csv.GetContent()) {
        t.found = true;
        t.lines = *content;
    }
    return t;
}

size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

std::string suggestion(const std::string& name, const std::vector<std::string>& known) {
    std::string best;
    size_t bestDist = 4;
    for (const auto& k : known) {
        const size_t d = editDistance(name, k);
        if (d < bestDist) {
            bestDist = d;
            best = k;
        }
    }
    // "point_1_star" is three edits from "point_one_star".
    return best.empty() ? "" : " (did you mean \"" + best + "\"?)";
}

class Checker {
public:
    std::vector<TableIssue> issues;
    void add(const std::string& source, int line, std::string message) {
        issues.push_back({source, line, std::move(message)});
    }
};

struct HeaderInfo {
    int line = 0;  // 1-based; 0 = no header
    std::vector<std::string> names;
};

// The game's own table walk, with 1-based line numbers. Calls fn(lineNo, header, fields) for records.
template <class Fn>
HeaderInfo walk(const Table& t, Fn fn) {
    HeaderInfo h;
    CSVManager::WalkLines(
        t.lines,
        [&](size_t i, const std::vector<std::string>& names) {
            h.line = static_cast<int>(i) + 1;
            h.names = names;
        },
        [&](size_t i, const std::vector<std::string>&, const std::vector<std::string>& fields) {
            fn(static_cast<int>(i) + 1, h, fields);
        });
    return h;
}

void checkHeader(Checker& c, const std::string& source, const HeaderInfo& h, const std::vector<std::string>& known,
                 bool intNamesAreColumns) {
    std::set<std::string> seen(h.names.begin(), h.names.end());
    // A misspelt name most likely meant one of the columns the header lacks.
    std::vector<std::string> missing;
    for (const auto& k : known)
        if (!seen.count(k)) missing.push_back(k);
    seen.clear();
    for (const auto& name : h.names) {
        int dummy = 0;
        const bool isVirusColumn = intNamesAreColumns && CSVManager::TryParseInt(name, dummy);
        if (!seen.insert(name).second)
            c.add(source, h.line, "duplicate column \"" + name + "\" (the later one overwrites the earlier)");
        if (!isVirusColumn && std::find(known.begin(), known.end(), name) == known.end())
            c.add(source, h.line, "unknown column \"" + name + "\" is ignored by the game" + suggestion(name, missing));
    }
    for (const auto& k : known)
        if (!seen.count(k)) c.add(source, h.line, "missing column \"" + k + "\"");
}

void checkFieldCount(Checker& c, const std::string& source, int line, const HeaderInfo& h, size_t fields) {
    if (fields > h.names.size())
        c.add(source, line,
              std::to_string(fields) + " fields but the header has " + std::to_string(h.names.size()) +
                  "; the extra fields are ignored");
    else if (fields < h.names.size())
        c.add(source, line,
              std::to_string(fields) + " fields but the header has " + std::to_string(h.names.size()) +
                  "; the missing columns keep their defaults");
}

// A cell the game would misread, judged by its column.
template <class Row>
void checkCell(Checker& c, const std::string& source, int line, const TableColumn<Row>& col, const std::string& cell) {
    const std::string name = col.name;
    switch (col.kind) {
        case CellKind::Integer: {
            int v = 0;
            if (!CSVManager::TryParseInt(cell, v))
                c.add(source, line, name + " \"" + cell + "\" is not an integer (reads 0)");
            break;
        }
        case CellKind::Number: {
            float v = 0;
            if (!CSVManager::TryParseFloat(cell, v))
                c.add(source, line, name + " \"" + cell + "\" is not a number (reads 0)");
            if (col.nonNegative && v < 0) c.add(source, line, name + " is negative");
            break;
        }
        case CellKind::Word:
            if (!col.isWord(cell))
                c.add(source, line,
                      std::string("unknown ") + col.wordMeaning + " \"" + cell + "\" (falls back to " + col.fallback +
                          ")");
            break;
        case CellKind::Text:
            break;
    }
}

// The values below come from the loaders' own rows, so the checker judges the
// table exactly as the game reads it; the raw fields only explain cell problems.
// Both walks skip the same blank lines, so record k of the walk is row k.
void checkRowCount(Checker& c, const std::string& source, size_t walked, size_t loaded) {
    if (walked != loaded)
        c.add(source, 0,
              "the checker saw " + std::to_string(walked) + " rows but the game reads " + std::to_string(loaded));
}

// Returns id -> score of the rows read (first row of an id wins, as in the game's lookup).
std::map<int, float> checkViruses(Checker& c, const Table& t) {
    std::map<int, float> scores;
    std::map<int, int> firstLine;
    const auto rows = VirusDataHelper::ParseLines(t.lines);
    size_t k = 0;
    const HeaderInfo h = walk(t, [&](int line, const HeaderInfo& hdr, const std::vector<std::string>& fields) {
        const size_t index = k++;
        checkFieldCount(c, t.source, line, hdr, fields.size());
        const size_t n = std::min(fields.size(), hdr.names.size());
        for (size_t j = 0; j < n; ++j) {
            if (const auto* col = FindColumn(VirusTableSchema::Columns(), hdr.names[j]))
                checkCell(c, t.source, line, *col, fields[j]);
        }
        if (index >= rows.size()) return;
        const VirusData& row = *rows[index];
        const bool hasFixed =
            std::find(hdr.names.begin(), hdr.names.end(), VirusTableSchema::kFixedSpeed) != hdr.names.end();
        if (row.fixedSpeed == 0 && row.multipleStageSpeed <= 0 && hasFixed)
            c.add(t.source, line, "fixed_speed and multiple_stage_speed are both 0: the virus barely falls");
        if (firstLine.count(row.id)) {
            c.add(t.source, line,
                  "duplicate virus id " + std::to_string(row.id) + " (line " + std::to_string(firstLine[row.id]) +
                      " wins)");
        } else {
            firstLine[row.id] = line;
            scores[row.id] = row.score;
        }
    });
    if (h.line == 0) {
        c.add(t.source, 0, "the virus table is empty");
        return scores;
    }
    checkRowCount(c, t.source, k, rows.size());
    checkHeader(c, t.source, h, ColumnNames(VirusTableSchema::Columns()), false);
    return scores;
}

void checkStages(Checker& c, const Table& t, const std::map<int, float>& virusScores, const std::string& virusSource) {
    std::map<int, int> firstLine;
    const auto loaded = StageDataHelper::ParseLines(t.lines);
    size_t rows = 0;
    const HeaderInfo h = walk(t, [&](int line, const HeaderInfo& hdr, const std::vector<std::string>& fields) {
        const size_t index = rows++;
        checkFieldCount(c, t.source, line, hdr, fields.size());
        const size_t n = std::min(fields.size(), hdr.names.size());
        for (size_t j = 0; j < n; ++j) {
            const std::string& name = hdr.names[j];
            const std::string& cell = fields[j];
            if (const auto* col = FindColumn(StageTableSchema::Columns(), name)) {
                checkCell(c, t.source, line, *col, cell);
                continue;
            }
            int virusId = 0, count = 0;
            // An empty virus count simply means none of that kind.
            if (StageTableSchema::IsVirusColumn(name, virusId) && !cell.empty() &&
                !CSVManager::TryParseInt(cell, count))
                c.add(t.source, line, name + " \"" + cell + "\" is not an integer (reads 0)");
        }
        if (index >= loaded.size()) return;
        const StageData& row = *loaded[index];
        float best = 0;
        for (const StageVirusData& e : row.listVirus) {
            if (e.number < 0) c.add(t.source, line, "negative count for virus " + std::to_string(e.virus_id));
            if (e.number <= 0) continue;
            auto it = virusScores.find(e.virus_id);
            if (it == virusScores.end())
                c.add(t.source, line,
                      "virus id " + std::to_string(e.virus_id) + " is not in the virus table " + virusSource);
            else
                best += it->second * static_cast<float>(e.number);
        }
        const int id = row.stage_id;
        const bool releases = std::any_of(row.listVirus.begin(), row.listVirus.end(),
                                          [](const StageVirusData& e) { return e.number > 0; });
        if (!releases) c.add(t.source, line, "stage " + std::to_string(id) + " releases no virus");
        if (id <= 0) c.add(t.source, line, "stage_id " + std::to_string(id) + " is never played (stages start at 1)");
        if (firstLine.count(id))
            c.add(t.source, line,
                  "duplicate stage_id " + std::to_string(id) + " (line " + std::to_string(firstLine[id]) + " wins)");
        else
            firstLine[id] = line;
        const int pass = row.point_pass_level, one = row.point_1_star, two = row.point_2_star, three = row.point_3_star;
        if (!(pass <= one && one <= two && two <= three))
            c.add(t.source, line,
                  "star marks out of order: pass " + std::to_string(pass) + ", 1 star " + std::to_string(one) +
                      ", 2 stars " + std::to_string(two) + ", 3 stars " + std::to_string(three));
        if (releases && static_cast<float>(three) > best)
            c.add(t.source, line,
                  "3-star mark " + std::to_string(three) + " is above the best possible score " +
                      std::to_string(static_cast<int>(best)));
    });
    if (h.line == 0 || rows == 0) {
        c.add(t.source, 0, "the stage table has no stage");
        return;
    }
    checkRowCount(c, t.source, rows, loaded.size());
    checkHeader(c, t.source, h, ColumnNames(StageTableSchema::Columns()), true);
    // A number missing from the middle gives no row when the player reaches it.
    if (!firstLine.empty()) {
        const int last = firstLine.rbegin()->first;
        for (int s = 1; s < last; ++s)
            if (!firstLine.count(s)) c.add(t.source, 0, "stage " + std::to_string(s) + " is missing");
    }
}

void checkConfig(Checker& c, const std::optional<std::string>& path) {
    const std::string source = path ? *path : "gameplay_testing_config";
    std::optional<std::string> text;
    if (path) {
        if (!engine::Files::Exists(*path)) {
            c.add(source, 0, "file not found");
            return;
        }
        text = engine::Files::ReadAllText(*path);
    } else {
        text = engine::Resources::LoadText(source);
    }
    if (!text) {
        c.add(source, 0, "cannot be read");
        return;
    }
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        c.add(source, 0, "not a JSON object (the game uses the built-in configuration instead)");
        return;
    }
    auto rate = j.find("droppingTypeRate");
    if (rate == j.end() || !rate->is_object()) {
        c.add(source, 0, "missing \"droppingTypeRate\" object (every cut virus fades)");
        return;
    }
    for (const char* key : {"gravity_rate", "fade_in_duration_rate"}) {
        auto it = rate->find(key);
        if (it == rate->end() || !it->is_number_integer())
            c.add(source, 0,
                  std::string("\"droppingTypeRate\"/\"") + key + "\" is missing or not an integer (reads 0)");
        else if (it->get<long long>() < 0)
            c.add(source, 0, std::string("\"droppingTypeRate\"/\"") + key + "\" is negative");
    }
}

}  // namespace

std::vector<TableIssue> CheckTables(const TableCheckInput& input) {
    Checker c;
    const Table viruses = readTable(input.virusesPath, "virus_data");
    std::map<int, float> scores;
    if (!viruses.found)
        c.add(viruses.source, 0, "file not found");
    else
        scores = checkViruses(c, viruses);
    const Table stages = readTable(input.stagesPath, "stage_data");
    if (!stages.found)
        c.add(stages.source, 0, "file not found");
    else
        checkStages(c, stages, scores, viruses.source);
    checkConfig(c, input.configPath);
    // File by file in checking order, then by line (whole-file notes first).
    std::vector<std::string> order;
    for (const auto& i : c.issues)
        if (std::find(order.begin(), order.end(), i.source) == order.end()) order.push_back(i.source);
    auto rank = [&](const TableIssue& i) {
        return std::make_pair(std::find(order.begin(), order.end(), i.source) - order.begin(), i.line);
    };
    std::stable_sort(c.issues.begin(), c.issues.end(),
                     [&](const TableIssue& a, const TableIssue& b) { return rank(a) < rank(b); });
    return c.issues;
}

std::string FormatIssue(const TableIssue& issue) {
    return issue.source + ":" + (issue.line > 0 ? std::to_string(issue.line) + ":" : "") + " " + issue.message;
}

}  // namespace Quellora
