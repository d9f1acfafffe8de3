#pragma once
// Fills clips' samples in the order they were asked for, so long renders (music) never
// hold up a frame: on one worker thread, or where there are no threads (the browser) on the
// main thread, a slice of a few milliseconds a frame. The worker only ever sees the job; the
// clips themselves are touched on the main thread, when Deliver hands the finished samples over.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Threads.h"

namespace engine {

class ClipRenderer {
public:
    // Returns the clip's samples; gives up early when the flag turns true.
    using Job = std::function<std::vector<float>(const std::atomic<bool>& cancel)>;
    // A render in pieces: each call does a small part more of `out` and returns true once it
    // is the whole clip. Without threads, only such a render can share a frame.
    using Steps = std::function<bool(std::vector<float>& out)>;

    // `threaded` false: the work runs inside Deliver, for at most `sliceSeconds` a call
    // (a step already begun finishes).
    explicit ClipRenderer(bool threaded = kThreadsAvailable, double sliceSeconds = 0.003);
    ~ClipRenderer();                             // cancels what is left and joins the worker
    ClipRenderer(const ClipRenderer&) = delete;  // owns a thread
    ClipRenderer& operator=(const ClipRenderer&) = delete;

    void Submit(const AudioClipRef& clip, Job job);
    void Submit(const AudioClipRef& clip, Steps steps);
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
        Steps steps;
        std::vector<float> out;
    };
    void enqueue(const AudioClipRef& clip, Steps steps);
    void work();
    // Without threads: runs the queue until `deadline` (seconds on the steady clock).
    void runSlice(double deadline);

    bool threaded_;
    double sliceSeconds_;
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
