/*
 * Saves the recorder's snapshot as a replay file, and after each play in the window adds one to a
 * folder that it trims to the newest few. The trimming relies on the file names alone.
 */
#include "app/Replays.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "content/ReplayRecorder.h"
#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace Quellora::app {

namespace fs = std::filesystem;

bool WriteReplay(engine::Engine& engine, const std::string& path) {
    auto* recorder = engine.findModule<content::ReplayRecorder>();
    if (!recorder || !recorder->recording()) return false;
    if (!engine::Files::WriteAllText(path, content::FormatReplay(recorder->Snapshot()))) return false;
    engine::Log::Info("Replay: written to " + path);
    return true;
}

void KeepPlayReplay(engine::Engine& engine, int stage, bool won) {
    const fs::path folder = fs::path(engine.options().persistentDataPath) / kReplayFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    // Named so that they sort by age: the time, then the frame it ended in.
    char frame[16];
    // Padded with zeros because names are compared as text: of two plays in the same second,
    // 000000950 sorts before 000012000.
    std::snprintf(frame, sizeof frame, "%09d", engine.time().frameCount);
    const fs::path file = folder / (std::string(stamp) + "-" + frame + "-stage-" + std::to_string(stage) +
                                    (won ? "-won" : "-lost") + ".qreplay");
    // A failed write returns before the trimming, so no older replay is given up for it.
    if (!WriteReplay(engine, file.string())) return;
    std::vector<fs::path> all;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".qreplay") all.push_back(it->path());
    std::sort(all.begin(), all.end());
    // With seven files and five kept, i = 0 and 1 are removed. Adding to i, not subtracting from
    // size(), keeps the unsigned sum from wrapping when there are fewer than five.
    for (size_t i = 0; i + kReplaysKept < all.size(); ++i) fs::remove(all[i], ec);
}

}  // namespace Quellora::app
