#include "boot/OnlineDownload.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/web/MainThreadQueue.h"
#include "engine/web/OffFrameJobs.h"

namespace Quellora {

namespace fs = std::filesystem;

namespace {

void removeQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// What tells the copy an ETag was kept for from any other: its size and modification time.
std::optional<std::pair<uintmax_t, long long>> stampOf(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    const auto time = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return std::make_pair(size, static_cast<long long>(time.time_since_epoch().count()));
}

// Kept before the rename, off the frame (it is synced), with the stamp of the file about to
// become the copy: a kill before the rename leaves a tag that matches no copy (the file is
// brought again), never a tag the old copy passes for.
void keepEtag(const std::string& staging, const std::string& localPath, const std::string& etag) {
    const std::string path = OnlineDownload::EtagPathOf(localPath);
    const auto stamp = stampOf(staging);
    if (etag.empty() || !stamp) {
        removeQuietly(path);
        return;
    }
    const nlohmann::json doc = {{"etag", etag}, {"size", stamp->first}, {"time", stamp->second}};
    engine::Files::WriteAllText(path, doc.dump() + "\n");
}

void putInPlace(const std::string& staging, const OnlineDownload::Request& request,
                const std::function<void(const OnlineDownloadResult&)>& done) {
    OnlineDownloadResult result;
    std::error_code ec;
    // A rename never follows a link planted at the local copy's name: it replaces the link.
    fs::rename(staging, request.localPath, ec);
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

std::string OnlineDownload::EtagPathOf(const std::string& localPath) {
    const fs::path p(localPath);
    return (p.parent_path() / ("." + p.filename().string() + ".etag")).string();
}

std::string OnlineDownload::KeptEtag(const std::string& localPath) {
    const auto text = engine::Files::ReadAllText(EtagPathOf(localPath));
    const auto stamp = stampOf(localPath);
    if (!text || !stamp) return "";
    const nlohmann::json doc = engine::ParseJson(*text, EtagPathOf(localPath));
    if (!doc.is_object()) return "";
    const auto etag = doc.find("etag"), size = doc.find("size"), time = doc.find("time");
    if (etag == doc.end() || size == doc.end() || time == doc.end() || !etag->is_string() ||
        !size->is_number_unsigned() || !time->is_number_integer())
        return "";
    if (size->get<uintmax_t>() != stamp->first || time->get<long long>() != stamp->second) return "";
    return etag->get<std::string>();
}

int OnlineDownload::RemoveUnfinished(const std::string& localPath) {
    const std::string staging = StagingPathOf(localPath);
    int removed =
        engine::Files::RemoveStaleTemporaries(staging) + engine::Files::RemoveStaleTemporaries(EtagPathOf(localPath));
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

namespace {

// The downloads of one set and how far each has come; shared by their completions and the job.
struct SetState {
    std::vector<OnlineDownload::Request> requests;
    OnlineDownload::Judge judge;
    std::function<void(size_t, const OnlineDownloadResult&)> done;
    engine::OffFrameJobs* jobs = nullptr;
    std::vector<std::string> staging, etags, refusals;
    std::vector<bool> arrived, passed;
    size_t waiting = 0;

    // The job's place: the file whose check runs, then the judge's phase and round.
    std::vector<OnlineDownload::Check> checks;
    size_t at = 0, judged = 0;
    // Together: each beside all the others that came. Alone: each beside the copies at hand.
    // Settle: those let in alone, beside each other, until none is left out.
    enum class Phase { Checks, Together, Alone, Settle } phase = Phase::Checks;
    std::vector<bool> usable;
    bool changed = false, weighed = false;

    std::vector<std::optional<std::string>> stagedOf(const std::vector<bool>& which, size_t only = SIZE_MAX) const {
        std::vector<std::optional<std::string>> out(requests.size());
        for (size_t i = 0; i < requests.size(); ++i)
            if (which[i] && (only == SIZE_MAX || only == i)) out[i] = staging[i];
        return out;
    }

    // One bounded piece: a step of one file's check, or one judgement. True when all is weighed.
    bool step() {
        const size_t n = requests.size();
        if (phase == Phase::Checks) {
            while (at < n && !arrived[at]) ++at;
            if (at < n) {
                if (!checks[at]) {
                    passed[at++] = true;
                    return false;
                }
                const auto verdict = checks[at]();
                if (!verdict) return false;
                passed[at] = verdict->pass;
                if (!verdict->pass) refusals[at] = verdict->reason.empty() ? "did not pass its check" : verdict->reason;
                ++at;
                return false;
            }
            if (!judge) return true;
            usable = passed;
            phase = Phase::Together;
            return false;
        }
        if (judged < n) {
            const size_t i = judged++;
            if (phase == Phase::Together) {
                if (usable[i] && !judge(i, stagedOf(usable)).empty()) changed = true;
            } else if (phase == Phase::Alone) {
                if (!usable[i]) return false;
                const std::string why = judge(i, stagedOf(usable, i));
                passed[i] = why.empty();
                if (!why.empty()) refusals[i] = why;
            } else if (passed[i]) {
                const std::string why = judge(i, stagedOf(passed));
                if (!why.empty()) {
                    passed[i] = false;
                    refusals[i] = why;
                    changed = true;
                }
            }
            return false;
        }
        judged = 0;
        // A set that holds together goes in whole.
        if (phase == Phase::Together) {
            phase = changed ? Phase::Alone : Phase::Settle;
            if (!changed) return true;
            changed = false;
            return false;
        }
        if (phase == Phase::Alone) {
            phase = Phase::Settle;
            return false;
        }
        // One left out may have been what another was judged beside: weigh the rest again.
        if (!changed) return true;
        changed = false;
        return false;
    }

    void finish() {
        for (size_t i = 0; i < requests.size(); ++i) {
            if (!arrived[i]) continue;
            if (passed[i]) {
                putInPlace(staging[i], requests[i], [&](const OnlineDownloadResult& r) {
                    if (done) done(i, r);
                });
                continue;
            }
            removeQuietly(staging[i]);
            if (done) done(i, {false, true, false, refusals[i]});
        }
    }
};

void settle(const std::shared_ptr<SetState>& set, size_t i, const platform::StorageResult& r) {
    if (r.notModified && !r.cancelled) {
        removeQuietly(set->staging[i]);
        OnlineDownloadResult result;
        result.notModified = true;
        result.why = "not modified";
        if (set->done) set->done(i, result);
    } else if (!r.success || r.cancelled) {
        removeQuietly(set->staging[i]);
        if (set->done) set->done(i, {false, false, false, "not downloaded (" + r.error + ")"});
    } else {
        set->arrived[i] = true;
        set->etags[i] = r.etag;
    }
    if (--set->waiting > 0) return;
    bool any = false;
    for (size_t k = 0; k < set->requests.size(); ++k) {
        any = any || set->arrived[k];
        // Made on the main thread, as each check's first step may want to be.
        if (set->arrived[k] && set->requests[k].check) set->checks[k] = set->requests[k].check(set->staging[k]);
    }
    if (!any) return;
    set->jobs->Run(
        [set] {
            if (!set->weighed) {
                set->weighed = set->step();
                return false;
            }
            for (size_t k = 0; k < set->requests.size(); ++k)
                if (set->passed[k] && set->requests[k].conditional)
                    keepEtag(set->staging[k], set->requests[k].localPath, set->etags[k]);
            return true;
        },
        [set] { set->finish(); });
}

}  // namespace

void OnlineDownload::Start(platform::CloudStorage& kit, engine::OffFrameJobs& jobs, Request request,
                           std::function<void(const OnlineDownloadResult&)> done) {
    std::vector<Request> one;
    one.push_back(std::move(request));
    StartSet(kit, jobs, std::move(one), nullptr, [done = std::move(done)](size_t, const OnlineDownloadResult& r) {
        if (done) done(r);
    });
}

void OnlineDownload::StartSet(platform::CloudStorage& kit, engine::OffFrameJobs& jobs, std::vector<Request> requests,
                              Judge judge, std::function<void(size_t index, const OnlineDownloadResult&)> done) {
    auto set = std::make_shared<SetState>();
    const size_t n = requests.size();
    set->requests = std::move(requests);
    set->judge = std::move(judge);
    set->done = std::move(done);
    set->jobs = &jobs;
    set->etags.resize(n);
    set->refusals.resize(n);
    set->arrived.assign(n, false);
    set->passed.assign(n, false);
    set->checks.resize(n);
    set->waiting = n;
    for (const Request& r : set->requests) set->staging.push_back(StagingPathOf(r.localPath));
    const auto mainThread = engine::MainThreadQueue::Of(engine::Engine::current());
    for (size_t i = 0; i < n; ++i) {
        const Request& request = set->requests[i];
        const std::string etag = request.conditional ? KeptEtag(request.localPath) : "";
        // The completion holds nothing of the caller's scene: a download that ends after it is
        // gone still puts its file in place, for the next start.
        kit.DownloadToFile(
            request.objectPath, "file://" + set->staging[i],
            [mainThread, set, i](const platform::StorageResult& r) {
                // The file is read and renamed on the game's side, so on the main thread (a kit may answer
                // elsewhere); a post after the engine is gone is dropped, and the jobs go with the engine.
                mainThread->Post([set, i, r] { settle(set, i, r); });
            },
            request.maxBytes, etag);
    }
}

}  // namespace Quellora
