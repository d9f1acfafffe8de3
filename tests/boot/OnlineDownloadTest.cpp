/*
 * Drives one download at a time against a scripted storage kit and a real temporary folder.
 * Starting a download hands the kit a staging path beside the local copy; once the kit reports
 * success, the request's check runs as an off-frame job, and its verdict decides whether the
 * staged bytes replace the copy. The second test lays out leftovers of interrupted downloads and
 * looks at which of them the cleanup takes. Both compare the full folder listing at the end, so a
 * stray file fails them just as a missing one does.
 */
#include "boot/OnlineDownload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

#include "common/PumpUntil.h"
#include "common/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/web/OffFrameJobs.h"
#include "platform/ScriptedCloudKit.h"

using namespace Quellora;
using testing_support::TempFolder;

namespace {
// Bare names in a set, so the unspecified order of directory iteration does not matter; a symlink
// counts under its own name.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}
}  // namespace

TEST(OnlineDownload, AWholeDownloadIsCheckedOffTheFrameBeforeItReplacesTheLocalCopy) {
    enum class Kit { Fails, Brings };
    struct Case {
        const char* name;
        Kit kit;
        bool passes;
        const char* after;
    };
    const Case cases[] = {
        {"kit fails", Kit::Fails, true, "old copy"},
        {"check refuses", Kit::Brings, false, "old copy"},
        {"check passes", Kit::Brings, true, "new table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string local = dir.write("online_stage_data.csv", "old copy");
        engine::Engine eng;
        platform::ScriptedCloudStorage kit;
        auto& jobs = eng.module<engine::OffFrameJobs>();
        const auto mainThread = std::this_thread::get_id();
        // Atomic because the job writes them on another thread while this one waits. The starting
        // values are the ones expected below, since in the "kit fails" case the check never runs
        // to set them.
        std::atomic<bool> checkedOnMain{false}, localUntouchedWhileChecked{true};
        std::atomic<int> steps{0};

        OnlineDownload::Request request{"stage_data.csv", local, 4096, [&](const std::string& staging) {
                                            // The job step outlives the call that makes it, so the
                                            // staging path is captured by value; the rest are
                                            // locals that last until the result has come.
                                            return [&, staging]() -> std::optional<bool> {
                                                checkedOnMain = std::this_thread::get_id() == mainThread;
                                                localUntouchedWhileChecked = localUntouchedWhileChecked &&
                                                                             TempFolder::read(local) == "old copy" &&
                                                                             TempFolder::read(staging) == "new table";
                                                // An empty optional asks for another step: the first
                                                // two calls return it and the third gives the
                                                // verdict, hence the 3 expected below.
                                                if (++steps < 3) return std::nullopt;
                                                return c.passes;
                                            };
                                        }};
        std::optional<OnlineDownloadResult> result;
        OnlineDownload::Start(kit, jobs, request, [&](const OnlineDownloadResult& r) { result = r; });
        ASSERT_EQ(kit.downloads.size(), 1u);
        EXPECT_EQ(kit.downloads[0].maxBytes, 4096);
        const std::string file = kit.downloads[0].localFile.substr(std::string("file://").size());
        EXPECT_EQ(file, OnlineDownload::StagingPathOf(local));
        // The test puts the bytes in place itself, and before calling done, because the check
        // reads the staging file.
        if (c.kit == Kit::Brings) dir.write(std::filesystem::path(file).filename().string(), "new table");
        kit.downloads[0].done({c.kit == Kit::Brings, false, c.kit == Kit::Brings ? "" : "offline", false, {}});

        ASSERT_TRUE(testing_support::PumpUntil(eng, [&] { return result.has_value(); }));
        // Both conditions count: "kit fails" has a check that would pass, yet nothing may be
        // replaced.
        EXPECT_EQ(result->replaced, c.passes && c.kit == Kit::Brings);
        EXPECT_EQ(steps.load(), c.kit == Kit::Brings ? 3 : 0) << "checked only once it came whole";
        EXPECT_FALSE(checkedOnMain);
        EXPECT_TRUE(localUntouchedWhileChecked);
        EXPECT_EQ(TempFolder::read(local), c.after);
        // Whatever the outcome, the staging file is gone.
        EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"online_stage_data.csv"});
    }
}

TEST(OnlineDownload, WhatAKilledDownloadLeftIsRemovedAndNothingElse) {
    TempFolder dir;
    const std::string local = dir.file("online_stage_data.csv");
    const std::string staging = ".online_stage_data.csv.download";
    // In decimal 2147483632: still positive as a 32-bit pid, but far above the highest pid Linux
    // hands out.
    const std::string gone = std::to_string(0x7ffffff0);  // no such process
    dir.write("online_stage_data.csv", "kept copy");
    dir.write(staging, "checked by no one");
    // The staging name already starts with a dot, so this one starts with two:
    // "..online_stage_data.csv.download.part-Ab3xYz".
    dir.write("." + staging + ".part-Ab3xYz", "an older version's piece");
    dir.write(staging + ".tmp" + gone + "_0", "a killed writer's piece");
    // Still being written by a live process (pid 1 always is).
    dir.write(staging + ".tmp1_0", "in progress");
    // Look alike, but not ours.
    dir.write("." + staging + ".part-Ab3xYz.keep", "the player's");
    dir.write("notes.txt", "the player's");
    // The name fits the pattern of a removable piece, with six characters after ".part-"; being a
    // link is what must spare it, and its target too.
    std::filesystem::create_symlink(dir.file("notes.txt"), dir.file("." + staging + ".part-Link00"));

    // The three are the staging file, the ".part-" piece and the ".tmp" piece of the dead process.
    EXPECT_EQ(OnlineDownload::RemoveUnfinished(local), 3);
    EXPECT_EQ(Entries(dir.path()),
              (std::set<std::string>{"online_stage_data.csv", staging + ".tmp1_0", "." + staging + ".part-Ab3xYz.keep",
                                     "notes.txt", "." + staging + ".part-Link00"}));
    EXPECT_EQ(TempFolder::read(dir.file("notes.txt")), "the player's");
}
