#pragma once
// One order for every file the game downloads into its data folder:
//   1. the kit brings the object whole (ended where the server said it ends),
//      decoded and within the file's limit, into a staging file beside the local copy;
//   2. the staging file's contents are checked, off the frame (engine::OffFrameJobs);
//   3. only a file that passes is renamed over the local copy, on the main thread.
// Whatever fails leaves the local copy as it was and nothing beside it. A download may
// be conditional: the ETag of the copy is kept beside it, and an object the server says
// is unchanged (304) is not brought again.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/CloudKit.h"

namespace engine {
class OffFrameJobs;
}

namespace Quellora {

struct OnlineDownloadResult {
    bool replaced = false;
    // The content check turned the file down (why says what it found).
    bool unusable = false;
    // The server said the copy at hand is still its object: it stays, unchecked again.
    bool notModified = false;
    // Why it was not put in place, as the log says it.
    std::string why;
};

class OnlineDownload {
public:
    // Whether a file may replace the local copy, and if not, why (one line, for the log).
    struct Verdict {
        // Implicit, so a check may answer with a bool alone.
        Verdict(bool passes, std::string why = {}) : pass(passes), reason(std::move(why)) {}
        bool pass;
        std::string reason;
    };
    // Step 2 for one file: each call does a bounded piece of the work and answers once
    // it knows its verdict.
    using Check = std::function<std::optional<Verdict>()>;
    using CheckFor = std::function<Check(const std::string& stagingPath)>;

    struct Request {
        // In the kit's storage.
        std::string objectPath;
        // The local copy a good download replaces.
        std::string localPath;
        // 0: the kit's own limit.
        long long maxBytes = 0;
        // None: any whole file will do.
        CheckFor check;
        // Ask with the ETag kept beside the local copy, and keep the one a new copy comes with.
        bool conditional = false;
    };

    // Whether the file staged for request `index` may go in beside the others of its set:
    // `staged` holds the staging path of each that passed so far (none: its local copy stays).
    // The empty text when it may, else why not (one line).
    using Judge = std::function<std::string(size_t index, const std::vector<std::optional<std::string>>& staged)>;

    // Main thread; `done` follows on the main thread (not when the engine goes first).
    static void Start(platform::CloudStorage& kit, engine::OffFrameJobs& jobs, Request request,
                      std::function<void(const OnlineDownloadResult&)> done);
    // Files read together: each is brought as Start brings it, and once all have come (or
    // failed) their checks run in one job; then `judge` weighs each that passed beside the
    // others that did, leaving out any it refuses and weighing the rest again. Those left
    // are renamed into place, so a set is judged as it will be read, whatever order it came in.
    // `done` follows once for each request.
    static void StartSet(platform::CloudStorage& kit, engine::OffFrameJobs& jobs, std::vector<Request> requests,
                         Judge judge, std::function<void(size_t index, const OnlineDownloadResult&)> done);
    // Where step 1 puts the file: hidden, beside the local copy.
    static std::string StagingPathOf(const std::string& localPath);
    // Where the ETag of the local copy is kept: hidden, beside it.
    static std::string EtagPathOf(const std::string& localPath);
    // The ETag kept for the local copy; empty when there is none, or the copy is not the
    // one it was kept for (removed, or replaced by a run killed before it kept the new tag).
    static std::string KeptEtag(const std::string& localPath);
    // What a kill or crash in the middle left beside `localPath`: the staging file, its
    // temporaries whose writer is gone, and the temporaries older versions named
    // ".<staging>.part-XXXXXX", and the ETag's temporaries. How many went.
    static int RemoveUnfinished(const std::string& localPath);
};

}  // namespace Quellora
