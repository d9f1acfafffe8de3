#pragma once
// Fills clips' samples on one worker thread, in the order they were asked for,
// so long renders (music) never hold up a frame. The worker only ever sees the
// job; the clips themselves are touched on the main thread, when Deliver hands
// the finished samples over.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"

namespace engine {

class ClipRenderer {
public:
    // Returns the clip's samples; gives up early when the flag turns true.
    using Job = std::function<std::vector<float>(const std::atomic<bool>& cancel)>;

    ClipRenderer() = default;
    ~ClipRenderer();                             // cancels what is left and joins the worker
    ClipRenderer(const ClipRenderer&) = delete;  // owns a thread
    ClipRenderer& operator=(const ClipRenderer&) = delete;

    void Submit(const AudioClipRef& clip, Job job);
    // True from Submit until Deliver has filled the clip.
    bool IsPending(const AudioClip* clip) const;
    bool busy() const { return !pending_.empty(); }
    // Main thread: fills every clip whose render has finished; returns how many.
    int Deliver();
    // Waits for every job and delivers it (tools and tests).
    void Finish();

private:
    struct Task {
        AudioClipRef clip;  // only read on the main thread
        Job job;
    };
    void work();

    std::vector<const AudioClip*> pending_;  // main thread only
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Task> queue_;
    std::vector<std::pair<AudioClipRef, std::vector<float>>> finished_;
    int running_ = 0;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

}  // namespace engine
