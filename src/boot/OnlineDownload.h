#pragma once
// One order for every file the game downloads into its data folder:
//   1. the kit brings the object whole (ended where the server said it ends),
//      decoded and within the file's limit, into a staging file beside the local copy;
//   2. the staging file's contents are checked, off the frame (engine::OffFrameJobs);
//   3. only a file that passes is renamed over the local copy, on the main thread.
// Whatever fails leaves the local copy as it was and nothing beside it.
#include <functional>
#include <optional>
#include <string>

#include "platform/CloudKit.h"

namespace engine {
class OffFrameJobs;
}

namespace Quellora {

struct OnlineDownloadResult {
    bool replaced = false;
    // The content check turned the file down.
    bool unusable = false;
    // Why it was not put in place, as the log says it.
    std::string why;
};

class OnlineDownload {
public:
    // Step 2 for one file: each call does a bounded piece of the work and answers once
    // it knows whether the file may replace the local copy.
    using Check = std::function<std::optional<bool>()>;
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
    };

    // Main thread; `done` follows on the main thread (not when the engine goes first).
    static void Start(platform::CloudStorage& kit, engine::OffFrameJobs& jobs, Request request,
                      std::function<void(const OnlineDownloadResult&)> done);
    // Where step 1 puts the file: hidden, beside the local copy.
    static std::string StagingPathOf(const std::string& localPath);
    // What a kill or crash in the middle left beside `localPath`: the staging file, its
    // temporaries whose writer is gone, and the temporaries older versions named
    // ".<staging>.part-XXXXXX". How many went.
    static int RemoveUnfinished(const std::string& localPath);
};

}  // namespace Quellora
