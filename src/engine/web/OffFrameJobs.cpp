/*
 * Takes queued jobs through their steps either on one worker thread or inside BeginFrame, and
 * brings each completion to the main thread. Run appends to a queue guarded by mutex_, and sliced_
 * decides which side takes from it. The worker moves a job out before stepping it and posts its
 * completion through MainThreadQueue, while BeginFrame steps the front job in place and calls the
 * completion itself.
 */
#include "engine/web/OffFrameJobs.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/web/MainThreadQueue.h"

namespace engine {

namespace {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHaveThreads = false;
#else
constexpr bool kHaveThreads = true;
#endif
}  // namespace

OffFrameJobs::OffFrameJobs(Engine& engine) : mainThread_(MainThreadQueue::Of(engine)), sliced_(!kHaveThreads) {}

OffFrameJobs::~OffFrameJobs() {
    {
        // The lock is released before the join, because the worker needs mutex_ to see stopping_
        // and leave.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void OffFrameJobs::SetSliced(bool sliced) {
    std::lock_guard lock(mutex_);
    sliced_ = sliced || !kHaveThreads;
    if (sliced_ || queue_.empty()) return;
    // Jobs queued while sliced had no worker to wake, so one may have to start here.
    if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    wake_.notify_one();
}

size_t OffFrameJobs::pending() const {
    std::lock_guard lock(mutex_);
    // A job the worker has taken is no longer in queue_: one running and two waiting give 3.
    return queue_.size() + running_;
}

void OffFrameJobs::Run(Step step, std::function<void()> done) {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(step), std::move(done)});
    if (sliced_) return;
    // Started by the first job, so an engine nobody gives work to has no extra thread.
    if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    wake_.notify_one();
}

void OffFrameJobs::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || (!sliced_ && !queue_.empty()); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
        }
        bool finished = false;
        while (!finished) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
            }
            finished = job.step();
        }
        // Posting comes before --running_, so the job still counts as pending until its completion
        // is queued.
        if (finished && job.done) mainThread_->Post(std::move(job.done));
        std::lock_guard lock(mutex_);
        --running_;
    }
}

void OffFrameJobs::BeginFrame() {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration<double, std::milli>(kSliceMs);
    for (;;) {
        Job* job = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (!sliced_ || queue_.empty()) return;
            job = &queue_.front();
        }
        // Only this thread takes jobs off the queue while sliced, so the front stays put.
        const bool finished = job->step();
        if (finished) {
            std::function<void()> done;
            {
                std::lock_guard lock(mutex_);
                done = std::move(queue_.front().done);
                // The job leaves the queue before done runs unlocked, so done may call Run.
                queue_.pop_front();
            }
            if (done) done();
        }
        // Checked after a step, so a waiting job advances every frame; a 5 ms step overruns the 2
        // ms slice.
        if (Clock::now() >= until) return;
    }
}

}  // namespace engine
