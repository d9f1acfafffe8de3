/*
 * Works through queued renders and fills the clips with the results. Submit marks a clip pending
 * and queues its steps; the worker, or runSlice without threads, repeats them until they report
 * the whole clip, then moves the samples to finished_. Deliver empties that list into the clips
 * and ends their pending state. The mutex guards the queue, finished_ and running_, but is
 * released while a step runs.
 */
#include "engine/audio/ClipRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/io/Log.h"

namespace engine {

namespace {
double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

ClipRenderer::ClipRenderer(bool threaded, double sliceSeconds) : threaded_(threaded), sliceSeconds_(sliceSeconds) {}

ClipRenderer::~ClipRenderer() {
    {
        // Although cancel_ is atomic, it is set under the lock so the worker cannot miss it
        // between testing its wait condition and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        cancel_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ClipRenderer::Submit(const AudioClipRef& clip, Job job) {
    if (!clip || !job) return;
    // A Job becomes one single step, so without threads it runs to its end within one slice,
    // whatever the deadline.
    enqueue(clip, [this, job = std::move(job)](std::vector<float>& out) {
        out = job(cancel_);
        return true;
    });
}

void ClipRenderer::Submit(const AudioClipRef& clip, Steps steps) {
    if (!clip || !steps) return;
    enqueue(clip, std::move(steps));
}

void ClipRenderer::enqueue(const AudioClipRef& clip, Steps steps) {
    pending_.push_back(clip.get());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({clip, std::move(steps), {}});
    }
    if (!threaded_) return;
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
        // Raised under the same lock as the pop, so Finish never finds the queue empty and nothing
        // running while a task is in hand.
        ++running_;
        // The clip stays with the task, untouched, until the main thread takes it back.
        AudioClipRef clip = std::move(task.clip);
        lock.unlock();
        while (!cancel_ && !task.steps(task.out)) {
        }
        lock.lock();
        --running_;
        // A cancelled render may be incomplete, so its output is dropped.
        if (!cancel_) finished_.emplace_back(std::move(clip), std::move(task.out));
        done_.notify_all();
    }
}

void ClipRenderer::runSlice(double deadline) {
    // The main thread is the only one here: the lock only keeps the members' rules.
    std::unique_lock<std::mutex> lock(mutex_);
    while (!queue_.empty()) {
        Task& task = queue_.front();
        lock.unlock();
        const bool whole = task.steps(task.out);
        lock.lock();
        if (whole) {
            finished_.emplace_back(std::move(task.clip), std::move(task.out));
            queue_.pop_front();
        }
        // Tested after the step, so each call gets at least one step done, even with a slice of
        // zero.
        if (steadyNow() >= deadline) return;
    }
}

int ClipRenderer::Deliver() {
    if (!threaded_) runSlice(steadyNow() + sliceSeconds_);
    std::vector<std::pair<AudioClipRef, std::vector<float>>> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(finished_);
    }
    for (auto& [clip, samples] : ready) {
        // The length was promised before the render; a render that disagrees is cut or padded to it.
        const auto promised =
            static_cast<size_t>(std::max(0.0, std::round(static_cast<double>(clip->length) * clip->sampleRate)));
        // A 1.5 second clip at 44100 promises 66150 samples; 66000 would gain 150 zeros. A promise
        // of 0 accepts any size.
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
    if (threaded_) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return queue_.empty() && running_ == 0; });
    } else {
        // No clock reading reaches this deadline, so the whole queue is run.
        runSlice(INFINITY);
    }
    Deliver();
}

}  // namespace engine
