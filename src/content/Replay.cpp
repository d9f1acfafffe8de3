/*
 * Converts a recorded play to line-based text and back, and decides whether the current build may
 * play it. The text is a magic line, an "h" line of JSON, then per frame its event lines followed
 * by an "s" step line, with "r" result lines after the step they belong to, and a closing "end".
 * The writer and the parser share the magic line, the letter tables and the tag letters, so a
 * change to one side must be made in the other. Parsing does not compare build or tables; that is
 * a separate call to ReplayRefusal, which hashes the tables as they are now through DescribeTable.
 */
#include "content/Replay.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "engine/core/BuildInfo.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"
#include "engine/io/Sha256.h"

namespace Quellora::content {

namespace {

// Compared with the whole first line, so text carrying another number here is refused before
// anything else is read.
constexpr const char* kMagic = "quellora-replay 1";
// A replay is a few frames a second of play; this is days of it.
constexpr size_t kMostFrames = 50'000'000;

// Nine significant digits are enough to bring any finite float back to the same bits: 0.1f is
// written as 0.100000001. Fewer digits would let replayed steps drift from the recorded ones.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// A letter's position is the enum's value, both when writing and when reading, so these strings
// must keep the order of engine::InputEvent::Kind and engine::TouchPhase. The same letter can
// differ between them: "e" is 2 here but 3 in kPhases.
const char kInputKinds[] = "bmecdvu";  // Begin, Move, End, Cancel, MouseDown, MouseMove, MouseUp
const char kPhases[] = "bmsec";        // Began, Moved, Stationary, Ended, Canceled

nlohmann::json Sources(const std::vector<ReplaySource>& list) {
    auto out = nlohmann::json::array();
    for (const auto& s : list) out.push_back({{"file", s.file}, {"sha256", s.sha256}});
    return out;
}

// Appends to `out` as it goes, so a bad entry leaves the earlier ones in place. A missing key
// yields a null default, which fails the string test instead of throwing.
bool ReadSources(const nlohmann::json& j, std::vector<ReplaySource>& out) {
    if (!j.is_array()) return false;
    for (const auto& s : j) {
        if (!s.is_object() || !s.value("file", nlohmann::json()).is_string() ||
            !s.value("sha256", nlohmann::json()).is_string())
            return false;
        out.push_back({s["file"].get<std::string>(), s["sha256"].get<std::string>()});
    }
    return true;
}

// Reads the floats and integers of one line; false on anything else.
bool Float(std::istringstream& in, float& v) {
    std::string word;
    if (!(in >> word)) return false;
    // strtof sets errno on a range error but does not clear it, so an old value would look like a
    // failure. The end test refuses "1.5x", and isfinite refuses "inf" and "nan", which strtof
    // accepts.
    errno = 0;
    char* end = nullptr;
    v = std::strtof(word.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(v);
}

// Reads one decimal word in [lo, hi], both ends included. `v` is overwritten even when the result
// is false, so callers use it only after success.
bool Int(std::istringstream& in, long long& v, long long lo, long long hi) {
    std::string word;
    if (!(in >> word)) return false;
    errno = 0;
    char* end = nullptr;
    v = std::strtoll(word.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && v >= lo && v <= hi;
}

// A whole number of the header in [lo, hi]; anything else (a fraction, a number
// too large for the field) is refused rather than converted.
bool Whole(const nlohmann::json& j, long long lo, long long hi, long long& out) {
    // The JSON library keeps non-negative integers as unsigned, and is_number_integer is true for
    // those too, so this case comes first. Comparing before the cast stops 9223372036854775808
    // from wrapping to a negative number; it relies on `hi` not being negative. A value such as
    // 3.0 is a float to the library and is refused.
    if (j.is_number_unsigned()) {
        const auto v = j.get<unsigned long long>();
        if (v > static_cast<unsigned long long>(hi)) return false;
        out = static_cast<long long>(v);
        return out >= lo;
    }
    if (!j.is_number_integer()) return false;
    out = j.get<long long>();
    return out >= lo && out <= hi;
}

// Tries to read one more word, so trailing spaces are accepted but an extra field is not.
bool AtEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

}  // namespace

std::string ReplayResult::describe() const {
    return "stage " + std::to_string(stage) +
           (won ? " won with " + std::to_string(stars) + " star(s)" : std::string(" lost")) + ", score " +
           std::to_string(score);
}

std::string FormatReplay(const Replay& r) {
    const ReplayHeader& h = r.header;
    const nlohmann::json header = {{"version", h.version},
                                   {"mode", h.mode},
                                   {"seed", h.seed},
                                   {"level", h.level},
                                   {"stage", h.stage},
                                   {"stages", h.stages},
                                   {"screen", {h.screenWidth, h.screenHeight}},
                                   {"stage_tables", Sources(h.stageTables)},
                                   {"virus_tables", Sources(h.virusTables)},
                                   {"testing_config", h.testingConfig},
                                   {"testing_config_file", h.testingConfigFile},
                                   {"settings", h.settings},
                                   {"save", h.save},
                                   {"prefs", h.prefs},
                                   {"clock", h.clock}};
    // The compact dump escapes line breaks inside strings, so the settings and the profile's files
    // stay on the single header line the parser expects. Invalid UTF-8 is replaced rather than
    // thrown on.
    std::string out =
        std::string(kMagic) + "\nh " + header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // A cursor into the results, moved on by the lambda as frames are written. The results must be
    // in ascending frame order, since one with a later frame holds back those behind it.
    size_t nextResult = 0;
    auto results = [&](size_t frame) {
        for (; nextResult < r.results.size() && static_cast<size_t>(r.results[nextResult].frame) <= frame;
             ++nextResult) {
            const ReplayResult& x = r.results[nextResult];
            out += "r " + std::to_string(x.frame) + " " + std::to_string(x.stage) + " " + (x.won ? "1" : "0") + " " +
                   std::to_string(x.stars) + " " + std::to_string(x.score) + "\n";
        }
    };
    for (size_t i = 0; i < r.frames.size();) {
        const ReplayFrame& f = r.frames[i];
        for (const ReplayEvent& e : f.events) {
            switch (e.type) {
                case ReplayEvent::Type::Input:
                    out += std::string("t ") + kInputKinds[static_cast<int>(e.input.kind)] + " " +
                           std::to_string(e.input.id) + " " + Num(e.input.pos.x) + " " + Num(e.input.pos.y) + "\n";
                    break;
                case ReplayEvent::Type::Pointer:
                    out += std::string("p ") + kPhases[static_cast<int>(e.phase)] + " " + Num(e.canvas.x) + " " +
                           Num(e.canvas.y) + "\n";
                    break;
                case ReplayEvent::Type::Key:
                    out += "k " + e.key + "\n";
                    break;
                case ReplayEvent::Type::Resize:
                    out += "z " + std::to_string(e.width) + " " + std::to_string(e.height) + "\n";
                    break;
            }
        }
        // Quiet frames of one step length are one line.
        size_t run = 1;
        // The run's first frame may have events, because they are written before the step and the
        // parser gives them to the first frame of a count. The frames joined to it must have none
        // and exactly the same dt.
        while (i + run < r.frames.size() && r.frames[i + run].events.empty() && r.frames[i + run].dt == f.dt) {
            // A result in the middle ends the run, so it is written after its own frame.
            bool resultInside = false;
            // With i = 10 and a result in frame 12, the run grows to 3 (frames 10 to 12) and stops
            // there, so the "r" line follows a step that ends on frame 12. The parser refuses a
            // result whose frame it has not read yet.
            for (size_t k = nextResult; k < r.results.size(); ++k)
                if (static_cast<size_t>(r.results[k].frame) >= i && static_cast<size_t>(r.results[k].frame) < i + run)
                    resultInside = true;
            if (resultInside) break;
            ++run;
        }
        // The count is left out for a single frame; the parser takes a count only from 2 up.
        out += "s " + Num(f.dt) + (run > 1 ? " " + std::to_string(run) : std::string()) + "\n";
        i += run;
        results(i - 1);
    }
    // Writes what the loop left over: results numbered past the last frame and any queued behind
    // them.
    results(SIZE_MAX);
    return out + "end\n";
}

// `out` is cleared first and filled along the way, so after a false return it may hold part of a
// replay and should not be used. `error` is set on failure only.
bool ParseReplay(const std::string& text, Replay& out, std::string& error) {
    out = {};
    const std::vector<std::string> lines = engine::Files::SplitLines(text);
    auto fail = [&](size_t line, const std::string& what) {
        error = "line " + std::to_string(line + 1) + ": " + what;
        return false;
    };
    if (lines.empty() || lines[0] != kMagic) {
        error = "not a replay (its first line is not \"" + std::string(kMagic) + "\")";
        return false;
    }
    if (lines.size() < 2 || lines[1].rfind("h ", 0) != 0) return fail(1, "the header is missing");
    const auto h = engine::ParseJson(lines[1].substr(2), "the replay's header");
    ReplayHeader& hd = out.header;
    // at() throws on a missing key and get() on a wrong type; the catch below turns both into one
    // message, so the fields need no checks of their own.
    try {
        if (!h.is_object()) return fail(1, "the header is not a JSON object");
        long long seed = 0, stage = 0, stages = 0, width = 0, height = 0, clock = 0;
        // Each range fits the field the value is cast to below, so the casts lose nothing. The
        // seed's upper bound is the largest uint32_t.
        if (!Whole(h.at("seed"), 0, 4294967295LL, seed) || !Whole(h.at("stage"), -2147483648LL, 2147483647LL, stage) ||
            !Whole(h.at("stages"), -2147483648LL, 2147483647LL, stages) ||
            !Whole(h.at("screen").at(0), 1, 100000, width) || !Whole(h.at("screen").at(1), 1, 100000, height) ||
            !Whole(h.at("clock"), INT64_MIN, INT64_MAX, clock))
            return fail(1, "the header's seed, stage, stages, screen or clock is not a whole number in its range");
        hd.seed = static_cast<uint32_t>(seed);
        hd.stage = static_cast<int>(stage);
        hd.stages = static_cast<int>(stages);
        hd.screenWidth = static_cast<int>(width);
        hd.screenHeight = static_cast<int>(height);
        hd.clock = clock;
        hd.version = h.at("version").get<std::string>();
        hd.mode = h.at("mode").get<std::string>();
        hd.level = h.at("level").get<std::string>();
        hd.testingConfig = h.at("testing_config").get<std::string>();
        hd.testingConfigFile = h.at("testing_config_file").get<std::string>();
        hd.settings = h.at("settings").get<std::string>();
        hd.save = h.at("save").get<std::string>();
        hd.prefs = h.at("prefs").get<std::string>();
        if (!ReadSources(h.at("stage_tables"), hd.stageTables) || !ReadSources(h.at("virus_tables"), hd.virusTables))
            return fail(1, "the header's tables are not a list of files and hashes");
    } catch (const nlohmann::json::exception&) {
        return fail(1, "the header lacks a value or holds one of the wrong kind");
    }
    if (hd.mode != "window" && hd.mode != "headless" && hd.mode != "balance")
        return fail(1, "unknown mode \"" + hd.mode + "\"");

    // Events wait here until the next "s" line, which hands them to its frame.
    std::vector<ReplayEvent> pending;
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line == "end") {
            // The "end" line must be the last one. This counts on SplitLines giving no empty line
            // for the newline FormatReplay writes after it.
            if (i + 1 != lines.size()) return fail(i + 1, "text after the end");
            if (!pending.empty()) return fail(i, "events after the last frame");
            return true;
        }
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        ReplayEvent e;
        if (tag == "t" || tag == "p") {
            std::string kind;
            in >> kind;
            const char* table = tag == "t" ? kInputKinds : kPhases;
            const char* at = kind.size() == 1 ? std::strchr(table, kind[0]) : nullptr;
            // strchr also matches the terminating zero, so a kind that is a lone zero character
            // would point past the letters; the second test refuses it.
            if (!at || !*at) return fail(i, "unknown event \"" + kind + "\"");
            if (tag == "t") {
                long long id = 0;
                e.type = ReplayEvent::Type::Input;
                e.input.kind = static_cast<engine::InputEvent::Kind>(at - table);
                if (!Int(in, id, -1000000000LL, 1000000000LL) || !Float(in, e.input.pos.x) ||
                    !Float(in, e.input.pos.y) || !AtEnd(in))
                    return fail(i, "an input event is finger, x and y");
                e.input.id = static_cast<int>(id);
            } else {
                e.type = ReplayEvent::Type::Pointer;
                e.phase = static_cast<engine::TouchPhase>(at - table);
                if (!Float(in, e.canvas.x) || !Float(in, e.canvas.y) || !AtEnd(in))
                    return fail(i, "a pointer event is x and y");
            }
            pending.push_back(e);
        } else if (tag == "k") {
            e.type = ReplayEvent::Type::Key;
            // The key is read as one word, so a key name with a space in it is refused.
            if (!(in >> e.key) || !AtEnd(in)) return fail(i, "a key event names one key");
            pending.push_back(e);
        } else if (tag == "z") {
            long long w = 0, hgt = 0;
            e.type = ReplayEvent::Type::Resize;
            if (!Int(in, w, 1, 100000) || !Int(in, hgt, 1, 100000) || !AtEnd(in))
                return fail(i, "a resize is a width and a height");
            e.width = static_cast<int>(w);
            e.height = static_cast<int>(hgt);
            pending.push_back(e);
        } else if (tag == "s") {
            ReplayFrame f;
            long long count = 1;
            if (!Float(in, f.dt) || f.dt < 0) return fail(i, "a step is a time step in seconds");
            std::string more;
            if (in >> more) {
                // The word is already taken from the line, so it gets a stream of its own for Int,
                // while AtEnd still looks at the rest of the line.
                std::istringstream n(more);
                if (!Int(n, count, 2, static_cast<long long>(kMostFrames)) || !AtEnd(in))
                    return fail(i, "a step's count is a number of frames");
            }
            // Checked before any frame is added, so a short line with a huge count cannot fill the
            // memory. Both terms are at most kMostFrames, so the sum cannot overflow.
            if (out.frames.size() + static_cast<size_t>(count) > kMostFrames) return fail(i, "too many frames");
            f.events = std::move(pending);
            pending.clear();
            out.frames.push_back(std::move(f));
            // Expands the count: "s 0.5 3" gives three frames of 0.5 s, with the waiting events on
            // the first and none on the other two.
            for (long long k = 1; k < count; ++k) out.frames.push_back({{}, out.frames.back().dt});
        } else if (tag == "r") {
            long long frame = 0, stage = 0, won = 0, stars = 0, score = 0;
            if (!Int(in, frame, 0, static_cast<long long>(kMostFrames)) ||
                !Int(in, stage, -2147483648LL, 2147483647LL) || !Int(in, won, 0, 1) || !Int(in, stars, 0, 3) ||
                !Int(in, score, -2147483648LL, 2147483647LL) || !AtEnd(in))
                return fail(i, "a result is frame, stage, won, stars and score");
            if (static_cast<size_t>(frame) >= out.frames.size()) return fail(i, "a result before its frame");
            out.results.push_back({static_cast<int>(frame), static_cast<int>(stage), won == 1, static_cast<int>(stars),
                                   static_cast<int>(score)});
        } else {
            return fail(i, "unknown line \"" + line.substr(0, 20) + "\"");
        }
    }
    // Reached when the lines run out without "end", even if every line before was well formed.
    error = "the replay is cut short (no \"end\" line)";
    return false;
}

// An empty name or the resource's own name means the built-in table, returned with file "". Text
// that cannot be loaded gives an empty hash, while an empty table still has a real one, so an
// empty hash marks a missing table.
ReplaySource DescribeTable(const std::string& file, const std::string& resource) {
    const bool builtIn = file.empty() || file == resource;
    const auto text = builtIn ? engine::Resources::LoadText(resource) : engine::Files::ReadAllText(file);
    // Named from the root: a replay may be played from another folder.
    std::error_code ec;
    const auto whole = builtIn ? std::filesystem::path() : std::filesystem::absolute(file, ec);
    // If no absolute path can be made, the name is kept as given. Otherwise "." and ".." are
    // folded by text alone, so links are not resolved.
    return {builtIn ? "" : (ec ? file : whole.lexically_normal().string()), text ? engine::Sha256Hex(*text) : ""};
}

// Gives the first obstacle found: the build, then the stage tables, then the virus tables, each in
// recorded order.
std::string ReplayRefusal(const ReplayHeader& h) {
    if (h.version != engine::BuildVersion())
        return "it was recorded by build " + h.version + " and this is build " + engine::BuildVersion() +
               "; a replay plays only on the build that made it";
    for (auto [list, resource, what] : {std::tuple{&h.stageTables, "stage_data", "stage table"},
                                        std::tuple{&h.virusTables, "virus_data", "virus table"}}) {
        for (const ReplaySource& s : *list) {
            const ReplaySource now = DescribeTable(s.file, resource);
            const std::string name =
                s.file.empty() ? std::string("the built-in ") + what : "the " + std::string(what) + " " + s.file;
            // Tested before the comparison, so a table that cannot be read now is refused even if
            // its recorded hash is empty too.
            if (now.sha256.empty()) return "it was recorded with " + name + ", which is gone";
            // The whole hashes are compared; the first 12 digits are just for the message.
            if (now.sha256 != s.sha256)
                return "it was recorded with other tables: " + name + " is " + now.sha256.substr(0, 12) + "... now, " +
                       s.sha256.substr(0, 12) + "... then";
        }
    }
    return "";
}

}  // namespace Quellora::content
