// The report's figures, read from the events page by page so a large store never
// has to fit in memory at once.
#include <nlohmann/json.hpp>

#include "data/FunnelEvents.h"
#include "data/TablesVersion.h"
#include "server/Report.h"

namespace quellora_server {

namespace {

using nlohmann::json;
namespace fe = Quellora::FunnelEvents;

// Kept as text because it is spliced into the SQL below. There time_ms / 86400000 is a
// whole-number division that gives a day number: 90000000 gives day 1.
constexpr const char* kDayMs = "86400000";
constexpr int kPage = 5000;

// Builds the key of ReportFigures::groups. The " / " in the middle is in every result, so no
// version or cohort can produce the key "all".
std::string groupOf(const std::string& version, const std::string& cohort) {
    const std::string v = version.empty()                               ? "unknown tables"
                          : version == Quellora::BuiltinTablesVersion() ? "built-in " + version
                                                                        : version;
    return v + " / " + (cohort.empty() ? "no cohort" : cohort);
}

// A missing key, a text or a fraction gives 0, which the callers below read as "no stage" or "no
// stars".
int intParam(const json& p, const char* key) {
    const auto it = p.find(key);
    return it != p.end() && it->is_number_integer() ? it->get<int>() : 0;
}

std::string textParam(const json& p, const char* key) {
    const auto it = p.find(key);
    return it != p.end() && it->is_string() ? it->get<std::string>() : "";
}

// The latest quit or start of one device. The time starts at -1 so that a first event at time 0
// still replaces it.
struct LastSeen {
    long long time = -1;
    int stage = 0;
    std::string group;
};

}  // namespace

ReportFigures ComputeReport(Database& db) {
    ReportFigures out;
    out.groups["all"];                                // there even before the first event
    std::map<std::string, LastSeen> quitOf, startOf;  // by device
    std::string after;
    // Pages by key: each query starts after the last event_id of the page before. With 12000
    // events the pages hold 5000, 5000 and 2000 rows, and the short one ends the loop before
    // rows.back() is needed again.
    for (;;) {
        const auto rows = db.With([&](Connection& c) {
            return c.Query(
                "SELECT event_id, device_id, name, time_ms, tables_version, cohort, params FROM events "
                "WHERE name IN (?, ?, ?) AND event_id > ? ORDER BY event_id LIMIT " +
                    std::to_string(kPage),
                {fe::kStageStart, fe::kStageEnd, fe::kQuit, after});
        });
        for (const auto& r : rows) {
            const std::string& device = r[1];
            const std::string& name = r[2];
            const long long time = std::stoll(r[3]);
            const std::string group = groupOf(r[4], r[5]);
            // The false makes a parse failure return a discarded value instead of throwing. Such a
            // row is skipped before it reaches any figure, including the events total.
            const json p = json::parse(r[6], nullptr, false);
            if (!p.is_object()) continue;
            const int stage = intParam(p, "stage");
            const bool endless = textParam(p, "mode") == "endless";
            // Each event is counted twice, in its own group and in "all", so the groups must not
            // be summed together with "all".
            for (const std::string& g : {group, std::string("all")}) {
                GroupFigures& f = out.groups[g];
                if (name == fe::kStageStart && !endless && stage > 0) {
                    f.stages[stage].reached.insert(device);
                } else if (name == fe::kStageEnd && endless) {
                    ++f.endlessRuns;
                } else if (name == fe::kStageEnd && stage > 0) {
                    StageFigures& s = f.stages[stage];
                    ++s.plays;
                    if (textParam(p, "result") == "win") {
                        ++s.wins;
                        s.starsOfWins += intParam(p, "stars");
                    } else {
                        // Any result other than "win" is a loss, and one without a cause is filed
                        // under "unknown".
                        ++s.lossCauses[textParam(p, "cause").empty() ? "unknown" : textParam(p, "cause")];
                    }
                }
            }
            if (stage > 0 && stage > out.maxStage && !endless) out.maxStage = stage;
            // The lookup makes an entry even for a stage end, which then stays at stage 0 and is
            // passed over when the stops are counted.
            auto& seen = name == fe::kQuit ? quitOf[device] : startOf[device];
            if (name != fe::kStageEnd && time > seen.time) seen = {time, stage, group};
            ++out.events;
        }
        if (rows.size() < static_cast<size_t>(kPage)) break;
        after = rows.back()[0];
    }
    // Where a device stopped: the stage of its last quit, else of its last start (the app was killed).
    for (auto& [device, start] : startOf)
        if (!quitOf.count(device)) quitOf[device] = start;
    for (const auto& [device, quit] : quitOf) {
        if (quit.stage <= 0) continue;
        ++out.groups[quit.group].stages[quit.stage].quits;
        ++out.groups["all"].stages[quit.stage].quits;
    }

    // Return on day 1 and day 7 (UTC days), by the version and cohort of a device's first day.
    const auto days = db.With([](Connection& c) {
        // One row per device and active day, over events of every name. MIN settles on one version
        // and cohort when a day has several.
        return c.Query(std::string("SELECT device_id, time_ms / ") + kDayMs +
                       ", MIN(tables_version), MIN(cohort) FROM events GROUP BY device_id, time_ms / " + kDayMs +
                       " ORDER BY device_id, 2");
    });
    long long lastDay = 0;
    // The newest day in the store stands in for today, so the clock plays no part.
    for (const auto& d : days) lastDay = std::max(lastDay, std::stoll(d[1]));
    for (size_t i = 0; i < days.size();) {
        size_t j = i;
        // Gathers the rows of one device, which the ORDER BY made neighbours. Row i is its
        // earliest day and so names the group.
        std::set<long long> active;
        while (j < days.size() && days[j][0] == days[i][0]) active.insert(std::stoll(days[j++][1]));
        const long long first = *active.begin();
        for (const std::string& g : {groupOf(days[i][2], days[i][3]), std::string("all")}) {
            GroupFigures& f = out.groups[g];
            ++f.devices;
            // A device counts only if the day in question has come. With first day 100 and last
            // day 105, it is eligible for day 1 (101) but not for day 7 (107).
            if (first + 1 <= lastDay) {
                ++f.day1Eligible;
                f.day1Returned += active.count(first + 1);
            }
            if (first + 7 <= lastDay) {
                ++f.day7Eligible;
                f.day7Returned += active.count(first + 7);
            }
        }
        i = j;
    }
    return out;
}

}  // namespace quellora_server
