#include "boot/OnlineDownload.h"

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/web/MainThreadQueue.h"
#include "engine/web/OffFrameJobs.h"

namespace Quellora {

namespace fs = std::filesystem;

namespace {

void removeQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

void putInPlace(const std::string& staging, const std::string& localPath,
                const std::function<void(const OnlineDownloadResult&)>& done) {
    OnlineDownloadResult result;
    std::error_code ec;
    // A rename never follows a link planted at the local copy's name: it replaces the link.
    fs::rename(staging, localPath, ec);
    if (ec) {
        removeQuietly(staging);
        result.why = "could not be put in place: " + ec.message();
    } else {
        result.replaced = true;
    }
    if (done) done(result);
}

}  // namespace

std::string OnlineDownload::StagingPathOf(const std::string& localPath) {
    const fs::path p(localPath);
    return (p.parent_path() / ("." + p.filename().string() + ".download")).string();
}

int OnlineDownload::RemoveUnfinished(const std::string& localPath) {
    const std::string staging = StagingPathOf(localPath);
    int removed = engine::Files::RemoveStaleTemporaries(staging);
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(staging, ec)) && fs::remove(staging, ec)) ++removed;
    const fs::path folder = fs::path(staging).parent_path();
    const std::string legacy = "." + fs::path(staging).filename().string() + ".part-";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // mkstemp's six characters after the prefix, nothing else.
        if (name.size() != legacy.size() + 6 || name.compare(0, legacy.size(), legacy) != 0) continue;
        std::error_code sec;
        if (fs::is_regular_file(it->symlink_status(sec)) && fs::remove(it->path(), sec)) ++removed;
    }
    return removed;
}

void OnlineDownload::Start(platform::CloudStorage& kit, engine::OffFrameJobs& jobs, Request request,
                           std::function<void(const OnlineDownloadResult&)> done) {
    const std::string staging = StagingPathOf(request.localPath);
    const auto mainThread = engine::MainThreadQueue::Of(engine::Engine::current());
    engine::OffFrameJobs* jobsOf = &jobs;
    // The completion holds nothing of the caller's scene: a download that ends after it is
    // gone still puts its file in place, for the next start.
    kit.DownloadToFile(
        request.objectPath, "file://" + staging,
        [mainThread, jobsOf, staging, request, done](const platform::StorageResult& r) {
            // The file is read and renamed on the game's side, so on the main thread (a kit may answer elsewhere);
            // a post after the engine is gone is dropped, and the jobs go with the engine.
            mainThread->Post([jobsOf, staging, request, done, r] {
                if (!r.success || r.cancelled) {
                    removeQuietly(staging);
                    if (done) done({false, false, "not downloaded (" + r.error + ")"});
                    return;
                }
                if (!request.check) {
                    putInPlace(staging, request.localPath, done);
                    return;
                }
                auto check = std::make_shared<Check>(request.check(staging));
                auto verdict = std::make_shared<std::optional<bool>>();
                jobsOf->Run(
                    [check, verdict] {
                        *verdict = (*check)();
                        return verdict->has_value();
                    },
                    [staging, request, done, verdict] {
                        if (!**verdict) {
                            removeQuietly(staging);
                            if (done) done({false, true, "did not pass its check"});
                            return;
                        }
                        putInPlace(staging, request.localPath, done);
                    });
            });
        },
        request.maxBytes);
}

}  // namespace Quellora
