/*
 * Runs render jobs on one worker thread and hands their samples back to the main thread. Submit
 * queues a job, the worker moves its result to finished_, and Deliver copies nothing but moves the
 * samples into the clip. The mutex guards the queue, the results and the running count, while
 * pending_ needs no lock because the worker doesn't touch it.
 */
#include "engine/audio/ClipRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"

namespace engine {

ClipRenderer::~ClipRenderer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the worker can't test the flag, miss the wake-up and then sleep
        // for good. A running job sees it too, through the reference it was given.
        cancel_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ClipRenderer::Submit(const AudioClipRef& clip, Job job) {
    if (!clip || !job) return;
    pending_.push_back(clip.get());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({clip, std::move(job)});
    }
    // The thread starts with the first job, so an unused renderer has none.
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    wake_.notify_one();
}

bool ClipRenderer::IsPending(const AudioClip* clip) const {
    return std::find(pending_.begin(), pending_.end(), clip) != pending_.end();
}

void ClipRenderer::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return cancel_ || !queue_.empty(); });
        if (cancel_) return;
        Task task = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        // The clip stays with the task, untouched, until the main thread takes it back.
        AudioClipRef clip = std::move(task.clip);
        // Unlocked during the render, so Submit and Deliver don't wait for a long job.
        lock.unlock();
        std::vector<float> samples = task.job(cancel_);
        lock.lock();
        --running_;
        if (!cancel_) finished_.emplace_back(std::move(clip), std::move(samples));
        done_.notify_all();
    }
}

int ClipRenderer::Deliver() {
    std::vector<std::pair<AudioClipRef, std::vector<float>>> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(finished_);
    }
    for (auto& [clip, samples] : ready) {
        // The length was promised before the render; a render that disagrees is cut or padded to it.
        const auto promised =
            static_cast<size_t>(std::max(0.0, std::round(static_cast<double>(clip->length) * clip->sampleRate)));
        // A length of 1.5 s at 44100 promises 66150 frames; 66149 would get one zero added. A
        // promise of 0 accepts whatever came.
        if (promised > 0 && samples.size() != promised) {
            Log::Error("Audio: " + clip->name + " rendered " + std::to_string(samples.size()) + " frames, not " +
                       std::to_string(promised));
            samples.resize(promised, 0.0f);
        }
        clip->samples = std::move(samples);
        std::erase(pending_, clip.get());
    }
    return static_cast<int>(ready.size());
}

void ClipRenderer::Finish() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A job being rendered is in neither queue_ nor finished_, so running_ must be checked as
        // well.
        done_.wait(lock, [&] { return queue_.empty() && running_ == 0; });
    }
    Deliver();
}

}  // namespace engine
