/*
 * Checks the virus table, the stage table and the gameplay configuration, and returns the problems
 * as one sorted list. Each table is read twice: the loader's ParseLines gives the values the game
 * will use, and a walk over the same lines supplies line numbers and raw cells to explain them.
 * The virus table goes first because its scores feed the stage checks, unless its export is
 * broken, in which case the stages are judged without them. Every check reports into one Checker,
 * and CheckTables orders its issues at the end.
 */
#include "data/TableChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "data/CSVManager.h"
#include "data/GamePlayTestingConfig.h"
#include "data/StageDataHelper.h"
#include "data/StageTableSchema.h"
#include "data/TableFindings.h"
#include "data/VirusDataHelper.h"
#include "data/VirusTableSchema.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"

namespace Quellora {

bool TableIssue::OnLine(int n) const {
    if (lines.empty()) return line == n;
    return std::any_of(lines.begin(), lines.end(), [n](const LineRange& r) { return r.first <= n && n <= r.last; });
}

namespace {

using table_check::Checker;
using table_check::ExportFacts;
using table_check::shown;
using table_check::Table;

// Lists at most `most` names and counts the rest, so a wide header cannot flood one message: 14
// names with the default limit give twelve names and "and 2 more".
std::string joinShown(const std::vector<std::string>& names, size_t most = 12) {
    std::string out;
    for (size_t i = 0; i < names.size() && i < most; ++i) out += (i ? ", " : "") + shown(names[i]);
    if (names.size() > most) out += " and " + std::to_string(names.size() - most) + " more";
    return out;
}

// Prints without decimals, rounding to the nearest whole number. The size passed to snprintf cuts
// an overlong value instead of writing past the buffer.
std::string wholeNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

// Lines exactly as the loaders receive them from CSVManager.
Table readTable(const std::optional<std::string>& path, const std::string& resourceName) {
    // A given path is read in place of the built-in resource, and its name becomes the source
    // shown in each issue. If the import gives no content, found keeps its initial value and the
    // caller reports the file as missing.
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
    // The first bytes are fetched again from the raw source, because the reader hands over only
    // lines. Binary mode stops the platform from translating them, and gcount keeps a file shorter
    // than four bytes from being padded with zeros.
    if (path) {
        std::ifstream in(*path, std::ios::binary);
        char buf[4] = {};
        in.read(buf, sizeof buf);
        t.head.assign(buf, static_cast<size_t>(in.gcount()));
    } else if (const auto text = engine::Resources::LoadText(resourceName)) {
        t.head = text->substr(0, 4);
    }
    return t;
}

// Counts the single-character inserts, deletes and replacements that turn one name into the other,
// keeping only two rows of the usual table. "scor" and "score" are 1 apart.
size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    // Turning an empty prefix into the first j characters takes j inserts.
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        // The finished row becomes prev for the next round, which is why the result is read from
        // prev and not from cur. With an empty `a` the loop never runs and prev still holds the
        // plain insert counts.
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

// Offers the nearest known name, or an empty string when none is near enough. The length test adds
// to both sides rather than subtracting, since a difference of unsigned sizes would wrap round.
std::string suggestion(const std::string& name, const std::vector<std::string>& known) {
    constexpr size_t kClose = 4;
    std::string best;
    // Starting at the limit and requiring a smaller distance means at most three edits are
    // accepted. On a tie the name that comes first in `known` stays.
    size_t bestDist = kClose;
    for (const auto& k : known) {
        // Names whose lengths differ this much cannot be this close.
        if (name.size() >= k.size() + kClose || k.size() >= name.size() + kClose) continue;
        const size_t d = editDistance(name, k);
        if (d < bestDist) {
            bestDist = d;
            best = k;
        }
    }
    // "point_1_star" is three edits from "point_one_star".
    return best.empty() ? "" : " (did you mean \"" + best + "\"?)";
}

// ---- The tables as the game reads them.

struct HeaderInfo {
    int line = 0;  // 1-based; 0 = no header
    std::vector<std::string> names;
};

// The game's own table walk, with 1-based line numbers. Calls fn(lineNo, header, fields) for records.
template <class Fn>
HeaderInfo walk(const Table& t, Fn fn) {
    // Filled by the header callback and then handed by reference to each record call, so a record
    // sees the complete header. If the lines hold no header, line stays 0, which callers take as
    // an empty table.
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

// Compares the header with the known columns and reports duplicates, unknown names, quoted names
// and missing columns. With intNamesAreColumns set, as for the stage table, a name that parses as
// an integer is a virus column and never counts as unknown.
void checkHeader(Checker& c, const std::string& source, const HeaderInfo& h, const std::vector<std::string>& known,
                 bool intNamesAreColumns, size_t trailingEmpty) {
    std::set<std::string> seen(h.names.begin(), h.names.end());
    // A misspelt name most likely meant one of the columns the header lacks.
    std::vector<std::string> missing;
    for (const auto& k : known)
        if (!seen.count(k)) missing.push_back(k);
    // The set first answered which known columns are absent. It is emptied here to collect names
    // again one by one, so that a second appearance shows up as a duplicate.
    seen.clear();
    std::vector<std::string> unknown, quoted;
    // Empty names at the end of the header are left out, so 8 names with 2 trailing empty ones
    // leave 6 to judge. The min keeps the unsigned subtraction from wrapping.
    const size_t judged = h.names.size() - std::min(trailingEmpty, h.names.size());
    for (size_t i = 0; i < judged; ++i) {
        const std::string& name = h.names[i];
        int dummy = 0;
        const bool isVirusColumn = intNamesAreColumns && CSVManager::TryParseInt(name, dummy);
        if (!seen.insert(name).second)
            c.add(source, h.line, "duplicate column " + shown(name) + " (the later one overwrites the earlier)");
        if (isVirusColumn || std::find(known.begin(), known.end(), name) != known.end()) continue;
        // A known name in quotes: the export's fault, said once for the whole header.
        if (name.size() >= 2 && name.starts_with('"') && name.ends_with('"')) {
            // Strips one quote from each end before looking the name up. The bare column stays in
            // `missing` as well, because the header as the game reads it does not contain it.
            const std::string inner = name.substr(1, name.size() - 2);
            if (std::find(known.begin(), known.end(), inner) != known.end()) {
                quoted.push_back(inner);
                continue;
            }
        }
        // Names with a likely correction get an issue each, as each hint differs. Names without
        // one are gathered into a single issue after the loop.
        const std::string hint = suggestion(name, missing);
        if (hint.empty())
            unknown.push_back(name);
        else
            c.add(source, h.line, "unknown column " + shown(name) + " is ignored by the game" + hint);
    }
    if (!quoted.empty())
        c.add(source, h.line,
              "header names " + joinShown(quoted, 4) + " are written in quotes, so they match no column");
    if (!unknown.empty())
        c.add(source, h.line,
              std::string(unknown.size() == 1 ? "unknown column " : "unknown columns ") + joinShown(unknown) +
                  (unknown.size() == 1 ? " is" : " are") + " ignored by the game");
    if (!missing.empty())
        c.add(source, h.line,
              std::string(missing.size() == 1 ? "missing column " : "missing columns ") + joinShown(missing));
}

// A row of the right width reports nothing. Under a header of 8 names, a row of 10 fields has two
// extra and a row of 6 leaves two columns unread, because the loader stops at the shorter of the
// two.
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

// Separates a number too big to store from text that is no number at all: "3000000000" and " -5 "
// pass, "12a" and a lone "+" do not. Only spaces are allowed around the digits.
bool looksLikeWholeNumber(const std::string& cell) {
    size_t i = cell.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    if (cell[i] == '+' || cell[i] == '-') ++i;
    // Remembering where the digits begin lets the final test demand at least one of them after an
    // optional sign.
    const size_t digits = i;
    while (i < cell.size() && std::isdigit(static_cast<unsigned char>(cell[i]))) ++i;
    return i > digits && cell.find_first_not_of(' ', i) == std::string::npos;
}

// Both failures read as 0 in the game, but they need different corrections, so they get different
// messages: "3000000000" is out of range, while "12a" is not an integer.
void checkInteger(Checker& c, const std::string& source, int line, const std::string& name, const std::string& cell) {
    int v = 0;
    if (CSVManager::TryParseInt(cell, v)) return;
    if (looksLikeWholeNumber(cell))
        c.add(source, line, name + " " + shown(cell) + " is outside the 32-bit range (reads 0)", IssueLevel::Error,
              "int-range:" + name);
    else
        c.add(source, line, name + " " + shown(cell) + " is not an integer (reads 0)", IssueLevel::Error,
              "int:" + name);
}

// A cell the game would misread, judged by its column.
template <class Row>
void checkCell(Checker& c, const std::string& source, int line, const TableColumn<Row>& col, const std::string& cell) {
    const std::string name = col.name;
    switch (col.kind) {
        case CellKind::Integer:
            checkInteger(c, source, line, name, cell);
            break;
        // The tests run from the worst reading to the mildest and stop at the first hit, so a cell
        // gives at most one issue. The size test comes before the sign test because a number
        // beyond the limit reads as 0 and its sign no longer matters.
        case CellKind::Number: {
            float v = 0;
            if (!CSVManager::TryParseFloat(cell, v))
                c.add(source, line, name + " " + shown(cell) + " is not a number (reads 0)", IssueLevel::Error,
                      "number:" + name);
            else if (IsNumberTooLarge(cell))
                c.add(source, line,
                      name + " " + shown(cell) + " is beyond the " +
                          std::to_string(static_cast<int>(kMaxNumberMagnitude)) +
                          " a number may reach; the game reads it as 0",
                      IssueLevel::Error, "number-range:" + name);
            else if (col.nonNegative && v < 0)
                c.add(source, line, name + " is negative");
            break;
        }
        // An unknown word does not stop the game from loading the row; the message names the value
        // used in its place.
        case CellKind::Word:
            if (!col.isWord(cell))
                c.add(source, line,
                      std::string("unknown ") + col.wordMeaning + " " + shown(cell) + " (falls back to " +
                          col.fallback + ")",
                      IssueLevel::Error, "word:" + name);
            break;
        // Any text is acceptable here, so there is nothing to judge.
        case CellKind::Text:
            break;
    }
}

// The values below come from the loaders' own rows, so the checker judges the
// table exactly as the game reads it; the raw fields only explain cell problems.
// Both walks skip the same blank lines, so record k of the walk is row k.
void checkRowCount(Checker& c, const std::string& source, size_t walked, size_t loaded) {
    // Row values are attached to line numbers by position alone, so unequal counts mean that the
    // issues found may point at the wrong lines.
    if (walked != loaded)
        c.add(source, 0,
              "the checker saw " + std::to_string(walked) + " rows but the game reads " + std::to_string(loaded));
}

// Returns id -> score of the rows read (first row of an id wins, as in the game's lookup).
std::map<int, float> checkViruses(Checker& c, const Table& t) {
    std::map<int, float> scores;
    std::map<int, int> firstLine;
    // Lines this marks as broken skip the field and cell checks below, but their loaded rows are
    // still judged.
    const ExportFacts exported = checkExport(c, t);
    const auto rows = VirusDataHelper::ParseLines(t.lines);
    std::vector<const TableColumn<VirusData>*> plan;
    bool hasFixed = false;
    size_t k = 0;
    const HeaderInfo h = walk(t, [&](int line, const HeaderInfo& hdr, const std::vector<std::string>& fields) {
        // The header only reaches this callback together with a record, so the plan is built on
        // the first one and kept. Names that match no column give a null entry, which the cell
        // loop skips.
        if (plan.empty() && !hdr.names.empty()) {
            for (const auto& name : hdr.names) plan.push_back(FindColumn(VirusTableSchema::Columns(), name));
            hasFixed = std::find(hdr.names.begin(), hdr.names.end(), VirusTableSchema::kFixedSpeed) != hdr.names.end();
        }
        // Advanced before anything can return, so the index stays in step with the loader's rows,
        // broken lines included.
        const size_t index = k++;
        if (!exported.brokenLines.count(line)) {
            checkFieldCount(c, t.source, line, hdr, fields.size());
            const size_t n = std::min(fields.size(), plan.size());
            for (size_t j = 0; j < n; ++j)
                if (plan[j]) checkCell(c, t.source, line, *plan[j], fields[j]);
        }
        // With no loaded row behind this record, only its raw cells could be checked.
        if (index >= rows.size()) return;
        const VirusData& row = *rows[index];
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
    // No header was found, so column checks would only repeat that the table is empty.
    if (h.line == 0) {
        c.add(t.source, 0, "the virus table is empty");
        return scores;
    }
    checkRowCount(c, t.source, k, rows.size());
    checkHeader(c, t.source, h, ColumnNames(VirusTableSchema::Columns()), false, exported.trailingEmpty);
    return scores;
}

// Stage numbers the table lacks between 1 and its highest, as ranges.
void checkGaps(Checker& c, const std::string& source, const std::map<int, int>& firstLine) {
    // The map runs through the ids in ascending order, and `expected` is the next one that should
    // appear. Ids 1, 2, 5 report stages 3 to 4, and a table starting at 4 reports 1 to 3. It is
    // wide because the highest int plus one would overflow.
    int64_t expected = 1;
    for (const auto& [id, line] : firstLine) {
        // Numbers below 1 are never played, so they neither fill a gap nor open one.
        if (id < 1) continue;
        if (id > expected) {
            const std::string from = std::to_string(expected), to = std::to_string(id - 1);
            c.add(
                source, 0,
                expected == id - 1 ? "stage " + from + " is missing" : "stages " + from + " to " + to + " are missing");
        }
        expected = static_cast<int64_t>(id) + 1;
    }
}

// `virusScores` is none when the virus table cannot be judged against.
void checkStages(Checker& c, const Table& t, const std::optional<std::map<int, float>>& virusScores,
                 const std::string& virusSource) {
    // Holds the first line of each stage number, both to name the winner among duplicates and to
    // find gaps once the walk is done.
    std::map<int, int> firstLine;
    const ExportFacts exported = checkExport(c, t);
    const auto loaded = StageDataHelper::ParseLines(t.lines);
    struct Column {
        const TableColumn<StageData>* named = nullptr;
        bool virus = false;
        int virusId = 0;
    };
    std::vector<Column> plan;
    size_t rows = 0;
    const HeaderInfo h = walk(t, [&](int line, const HeaderInfo& hdr, const std::vector<std::string>& fields) {
        if (plan.empty())
            for (const auto& name : hdr.names) {
                Column col;
                col.named = FindColumn(StageTableSchema::Columns(), name);
                col.virus = StageTableSchema::IsVirusColumn(name, col.virusId);
                plan.push_back(col);
            }
        const size_t index = rows++;
        const bool split = exported.brokenLines.count(line) > 0;
        if (!split) checkFieldCount(c, t.source, line, hdr, fields.size());
        const StageData* row = index < loaded.size() ? loaded[index].get() : nullptr;
        // A line broken by the export has no dependable match between fields and columns, so none
        // of its cells are looked at.
        const size_t n = split ? 0 : std::min(fields.size(), plan.size());
        size_t virusColumn = 0;
        for (size_t j = 0; j < n; ++j) {
            const Column& col = plan[j];
            const std::string& cell = fields[j];
            if (col.named) checkCell(c, t.source, line, *col.named, cell);
            if (!col.virus) continue;
            // Counts virus cells only, to match the loader's listVirus. With columns stage_id, 3,
            // 5, the cell under 5 is field 2 but entry 1. It must advance before the empty-cell
            // exit below, since the loader makes an entry for empty cells too.
            const size_t entry = virusColumn++;
            int count = 0;
            // An empty virus count simply means none of that kind.
            if (cell.empty()) continue;
            if (!CSVManager::TryParseInt(cell, count)) {
                checkInteger(c, t.source, line, hdr.names[j], cell);
                continue;
            }
            // The cell parsed as an integer, so a different value in the loaded row means the
            // loader refused the count. A cell of 12000 next to a loaded 0 is reported here.
            if (row && entry < row->listVirus.size() && row->listVirus[entry].number != count)
                c.add(t.source, line,
                      "stage " + std::to_string(row->stage_id) + " asks for " + std::to_string(count) +
                          " viruses of kind " + std::to_string(col.virusId) + "; a stage releases at most " +
                          std::to_string(StageTableSchema::kMaxVirusesPerStage) + ", so the game reads this count as 0",
                      IssueLevel::Error, "limit");
        }
        if (!row) return;
        // The score for cutting every virus the stage releases: 10 viruses worth 2 and 5 worth 4
        // give 40. An id absent from the virus table is reported and adds nothing.
        double best = 0;
        bool releases = false;
        for (const StageVirusData& e : row->listVirus) {
            if (e.number < 0) c.add(t.source, line, "negative count for virus " + std::to_string(e.virus_id));
            if (e.number <= 0) continue;
            // Set before the score lookup, so a stage is still known to release viruses when there
            // are no scores to judge by.
            releases = true;
            if (!virusScores) continue;
            auto it = virusScores->find(e.virus_id);
            if (it == virusScores->end())
                c.add(t.source, line,
                      "virus id " + std::to_string(e.virus_id) + " is not in the virus table " + virusSource);
            else
                best += static_cast<double>(it->second) * e.number;
        }
        const int id = row->stage_id;
        if (!releases)
            c.add(t.source, line, "stage " + std::to_string(id) + " releases no virus", IssueLevel::Error, "empty");
        if (id <= 0)
            c.add(t.source, line, "stage_id " + std::to_string(id) + " is never played (stages start at 1)",
                  IssueLevel::Error, "never");
        if (firstLine.count(id))
            c.add(t.source, line,
                  "duplicate stage_id " + std::to_string(id) + " (line " + std::to_string(firstLine[id]) + " wins)");
        else
            firstLine[id] = line;
        const int pass = row->point_pass_level, one = row->point_1_star, two = row->point_2_star,
                  three = row->point_3_star;
        // Equal marks are in order, so 100, 100, 200, 200 passes. One pair going down is enough to
        // report all four.
        if (!(pass <= one && one <= two && two <= three))
            c.add(t.source, line,
                  "star marks out of order: pass " + std::to_string(pass) + ", 1 star " + std::to_string(one) +
                      ", 2 stars " + std::to_string(two) + ", 3 stars " + std::to_string(three),
                  IssueLevel::Error, "order");
        // A mark equal to the best score can still be reached. Stages that release nothing are
        // left out, because their best score of 0 would add a second issue to the one about the
        // empty stage.
        if (virusScores && releases && static_cast<double>(three) > best)
            c.add(t.source, line,
                  "3-star mark " + std::to_string(three) + " is above the best possible score " + wholeNumber(best),
                  IssueLevel::Error, "unreachable");
    });
    // A header with no records under it counts as no stage too, and the header and gap checks are
    // then skipped.
    if (h.line == 0 || rows == 0) {
        c.add(t.source, 0, "the stage table has no stage");
        return;
    }
    checkRowCount(c, t.source, rows, loaded.size());
    checkHeader(c, t.source, h, ColumnNames(StageTableSchema::Columns()), true, exported.trailingEmpty);
    // A number missing from the middle gives no row when the player reaches it.
    checkGaps(c, t.source, firstLine);
}

void checkConfig(Checker& c, const std::optional<std::string>& path) {
    const std::string source = path ? *path : "gameplay_testing_config";
    std::optional<std::string> text;
    if (path) {
        // Tested apart from reading, so that a wrong path and an unreadable file give different
        // messages.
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
    const auto j = engine::ParseJson(*text, source);
    // An array or a plain value stops here as well, since the lookups below need named members.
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
        const std::string where = std::string("\"droppingTypeRate\"/\"") + key + "\"";
        // The order of these tests matters. Only an integer can be tested for its range, and only
        // one that fits may be converted: 5000000000 forced into an int would become 705032704 and
        // pass as a normal rate.
        auto it = rate->find(key);
        if (it == rate->end() || !it->is_number_integer())
            c.add(source, 0, where + " is missing or not an integer (reads 0)");
        else if (!GamePlayTestingConfig::FitsInt32(*it))
            c.add(source, 0, where + " " + it->dump() + " is outside the 32-bit range (the game treats it as missing)");
        else if (it->get<int>() < 0)
            c.add(source, 0, where + " is negative");
    }
    // This member is optional: leaving it out or giving it another type reports nothing, and only
    // an integer that does not fit is mentioned.
    if (auto it = j.find("otherConfig");
        it != j.end() && it->is_number_integer() && !GamePlayTestingConfig::FitsInt32(*it))
        c.add(source, 0,
              "\"otherConfig\" " + it->dump() + " is outside the 32-bit range (the game treats it as missing)");
}

// Every level other than Error ranks first, so notes stand beside the export mistakes and ahead of
// the errors of the same file.
int levelRank(IssueLevel level) { return level == IssueLevel::Error ? 1 : 0; }

}  // namespace

// Runs the checks in the order their results depend on each other, then sorts. A missing file
// becomes an issue and does not stop the remaining checks.
std::vector<TableIssue> CheckTables(const TableCheckInput& input) {
    Checker c;
    const Table viruses = readTable(input.virusesPath, "virus_data");
    std::map<int, float> scores;
    if (!viruses.found)
        c.add(viruses.source, 0, "file not found");
    else
        scores = checkViruses(c, viruses);
    // Judged against a virus table its export broke, every stage would repeat that table's fault.
    const bool virusesBroken = std::any_of(c.issues.begin(), c.issues.end(), [&](const TableIssue& i) {
        return i.source == viruses.source && i.level == IssueLevel::Export;
    });
    const Table stages = readTable(input.stagesPath, "stage_data");
    if (!stages.found) {
        c.add(stages.source, 0, "file not found");
    } else if (virusesBroken) {
        c.add(stages.source, 0,
              "virus ids and best scores are not checked until the export of " + viruses.source + " is fixed",
              IssueLevel::Note, "unjudged");
        // Passing no scores is not the same as passing an empty map: with an empty map each
        // released virus would be reported as absent from the virus table.
        checkStages(c, stages, std::nullopt, viruses.source);
    } else {
        checkStages(c, stages, scores, viruses.source);
    }
    checkConfig(c, input.configPath);
    // File by file in checking order; export mistakes first, then by line (whole-file notes first).
    std::vector<std::string> order;
    // Sources are ranked by their first issue, so files keep the order in which they were checked
    // and not an alphabetical one.
    for (const auto& i : c.issues)
        if (std::find(order.begin(), order.end(), i.source) == order.end()) order.push_back(i.source);
    auto rank = [&](const TableIssue& i) {
        return std::make_tuple(std::find(order.begin(), order.end(), i.source) - order.begin(), levelRank(i.level),
                               i.line);
    };
    // The stable sort keeps issues of equal rank in the order they were found, so several problems
    // on one line follow the order of the checks.
    std::stable_sort(c.issues.begin(), c.issues.end(),
                     [&](const TableIssue& a, const TableIssue& b) { return rank(a) < rank(b); });
    return c.issues;
}

}  // namespace Quellora
