#pragma once
// Work that must not hold a frame up, such as checking a downloaded table. A job
// is a step function called until it says it has finished, each call a bounded
// piece of the work; its completion then runs on the main thread. Where the build
// has threads one worker calls the steps; a build without them calls them on the
// main thread at the start of each frame, for at most kSliceMs a frame.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/EngineModule.h"

namespace engine {

class Engine;
class MainThreadQueue;

class OffFrameJobs : public EngineModule {
public:
    // True once the job has finished.
    using Step = std::function<bool()>;

    explicit OffFrameJobs(Engine& engine);
    // Stops the worker between two steps; jobs not finished are dropped, completions with them.
    ~OffFrameJobs() override;
    OffFrameJobs(const OffFrameJobs&) = delete;  // owns its worker
    OffFrameJobs& operator=(const OffFrameJobs&) = delete;

    // Main thread. `done` follows on the main thread, never inside this call.
    void Run(Step step, std::function<void()> done);
    // Steps on the main thread in slices (what a build without threads does).
    void SetSliced(bool sliced);
    bool sliced() const { return sliced_; }
    // Jobs not finished yet.
    size_t pending() const;

    static constexpr double kSliceMs = 2.0;

    void BeginFrame() override;

private:
    struct Job {
        Step step;
        std::function<void()> done;
    };
    void workerLoop();

    std::shared_ptr<MainThreadQueue> mainThread_;
    bool sliced_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    size_t running_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
