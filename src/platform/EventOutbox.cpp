/*
 * Keeps events on disk until a service takes them, so they outlive a crash or a spell offline.
 * Append writes each event as a line to the newest numbered segment and mirrors it in memory; a
 * sender thread posts batches from the oldest segment and moves a cursor past what was accepted or
 * refused for good. The next run rebuilds the queue from the segments and that cursor. One mutex
 * guards the queue and its counters, and it is released while a batch is in flight. An event can
 * arrive twice, since a batch whose answer is late goes out again.
 */
#include "platform/EventOutbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCursorFile = "sent";
constexpr const char* kSegmentSuffix = ".jsonl";

// A write may take only part of the bytes, say 60 of 100; the loop then goes on from byte 60 with
// the other 40.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// What the service answers for a batch that will never be taken as it is.
bool refusedForGood(int status) { return status == 400 || status == 413 || status == 422; }

}  // namespace

EventOutbox::EventOutbox(EventOutboxOptions options, Send send) : options_(std::move(options)), send_(std::move(send)) {
    // With zero here a batch would carry nothing and the queue would never shrink; with zero
    // below, each event would open a new segment.
    options_.batchEvents = std::max<size_t>(options_.batchEvents, 1);
    options_.segmentEvents = std::max<size_t>(options_.segmentEvents, 1);
    std::error_code ec;
    fs::create_directories(options_.folder, ec);
    // Runs before the thread exists, so it can touch the queue without the lock.
    load();
    sender_ = std::thread([this] { senderLoop(); });
}

EventOutbox::~EventOutbox() {
    {
        // Set under the lock so the sender can't miss it between testing its wait condition and
        // going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (sender_.joinable()) sender_.join();
    if (fd_ >= 0) ::close(fd_);
}

std::string EventOutbox::segmentPath(long long number) const {
    char name[32];
    std::snprintf(name, sizeof name, "%09lld%s", number, kSegmentSuffix);
    return (fs::path(options_.folder) / name).string();
}

void EventOutbox::load() {
    // With "7 120" in the cursor file, segments below 7 are deleted, the first 120 lines of
    // segment 7 are skipped and later segments are read whole. Without a readable cursor both stay
    // 0 and nothing is skipped as sent.
    long long cursorSegment = 0;
    size_t consumed = 0;
    if (const auto text = engine::Files::ReadAllText((fs::path(options_.folder) / kCursorFile).string()))
        if (std::sscanf(text->c_str(), "%lld %zu", &cursorSegment, &consumed) != 2) cursorSegment = 0, consumed = 0;
    std::vector<long long> numbers;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(options_.folder, ec)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != kSegmentSuffix) continue;
        char* end = nullptr;
        const long long n = std::strtoll(name.c_str(), &end, 10);
        // The digits must run right up to the suffix: "000000012.jsonl" gives 12, while
        // "12a.jsonl" is passed over.
        if (end && std::string(end) == kSegmentSuffix && n > 0) numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    size_t unreadable = 0;
    for (const long long n : numbers) {
        if (n < cursorSegment) {
            // Sent in full before the last run ended; its removal was cut short.
            fs::remove(segmentPath(n), ec);
            continue;
        }
        Segment s{n, {}};
        std::ifstream in(segmentPath(n), std::ios::binary);
        std::string line;
        size_t index = 0;
        while (std::getline(in, line)) {
            // A line cut short by a crash is not an event; nor is anything else that does not parse.
            if (in.eof() || !nlohmann::json::accept(line)) {
                ++unreadable;
                ++index;
                continue;
            }
            if (n != cursorSegment || index >= consumed) s.lines.push_back(line);
            ++index;
        }
        unsent_ += s.lines.size();
        segments_.push_back(std::move(s));
    }
    if (unreadable) engine::Log::Error("Analytics: " + std::to_string(unreadable) + " unreadable event lines skipped");
    // The count belongs to the cursor's segment alone; if that file is gone, the oldest one left
    // starts at 0.
    consumedInOldest_ = !segments_.empty() && segments_.front().number == cursorSegment ? consumed : 0;
    // New events always go to a fresh segment: the last one may end in a cut line.
    openSegment(segments_.empty() ? cursorSegment + 1 : segments_.back().number + 1);
    if (unsent_ > options_.maxEvents) dropOldest(unsent_ - options_.maxEvents);
    writeCursor(segments_.front().number, consumedInOldest_);
}

void EventOutbox::openSegment(long long number) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(segmentPath(number).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0) engine::Log::Error("Analytics: cannot write the outbox in " + options_.folder);
    // Added even when the open failed, because the other methods call front() and back() without
    // checking for an empty queue.
    segments_.push_back({number, {}});
    linesInCurrent_ = 0;
}

void EventOutbox::Append(const std::string& eventJson) {
    {
        std::lock_guard lock(mutex_);
        if (linesInCurrent_ >= options_.segmentEvents) openSegment(segments_.back().number + 1);
        // One write a line: a kill leaves it whole or not there.
        if (fd_ < 0 || !writeAll(fd_, eventJson + "\n")) {
            engine::Log::Error("Analytics: an event could not be written to the outbox and is lost");
            return;
        }
        ++linesInCurrent_;
        segments_.back().lines.push_back(eventJson);
        ++unsent_;
        if (unsent_ > options_.maxEvents) dropOldest(unsent_ - options_.maxEvents);
    }
    wake_.notify_one();
}

// Called with the lock held.
void EventOutbox::dropOldest(size_t n) {
    size_t dropped = 0;
    while (dropped < n && unsent_ > 0) {
        Segment& oldest = segments_.front();
        if (oldest.lines.empty()) {
            // The last segment is the one being written to, so it stays even when empty.
            if (segments_.size() == 1) break;
            std::error_code ec;
            fs::remove(segmentPath(oldest.number), ec);
            segments_.pop_front();
            consumedInOldest_ = 0;
            continue;
        }
        oldest.lines.pop_front();
        // Dropped lines remain in the file; counting them as consumed keeps the next run from
        // queueing them again.
        ++consumedInOldest_;
        --unsent_;
        ++dropped;
    }
    writeCursor(segments_.front().number, consumedInOldest_);
    engine::Log::Error("Analytics: the outbox is full; the " + std::to_string(dropped) + " oldest events were dropped");
}

void EventOutbox::writeCursor(long long segment, size_t consumed) {
    engine::Files::WriteAllText((fs::path(options_.folder) / kCursorFile).string(),
                                std::to_string(segment) + " " + std::to_string(consumed) + "\n");
}

size_t EventOutbox::Unsent() const {
    std::lock_guard lock(mutex_);
    return unsent_;
}

// Only waits: unlike Flush, it does not cut short the sender's pause after a failure.
bool EventOutbox::WaitUntilSent(double seconds) {
    std::unique_lock lock(mutex_);
    return sentAll_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return unsent_ == 0; });
}

bool EventOutbox::Flush(double seconds) {
    std::unique_lock lock(mutex_);
    flushing_ = true;
    // Cleared while flushing_ is set, this ends a retry pause, so the sender tries at once.
    failedInFlush_ = false;
    wake_.notify_all();
    sentAll_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return unsent_ == 0 || failedInFlush_; });
    flushing_ = false;
    return unsent_ == 0;
}

void EventOutbox::senderLoop() {
    std::minstd_rand jitter(std::random_device{}());
    double retry = 0;
    size_t batchLimit = options_.batchEvents;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Segments sent in full (and no longer written to) are removed.
        while (segments_.size() > 1 && segments_.front().lines.empty()) {
            std::error_code ec;
            // If the run ends before the cursor is rewritten, it still names this missing segment,
            // and load reads the next one from its first line.
            fs::remove(segmentPath(segments_.front().number), ec);
            segments_.pop_front();
            consumedInOldest_ = 0;
            writeCursor(segments_.front().number, 0);
        }
        if (unsent_ == 0) {
            sentAll_.notify_all();
            wake_.wait(lock, [&] { return stopping_ || unsent_ > 0; });
            continue;
        }
        // Lines go oldest first, so a batch always comes from the oldest segment.
        Segment& from = segments_.front();
        // Copied now because Append may drop lines, or this whole segment, once the lock is
        // released; `from` must not be used after that.
        const long long number = from.number;
        const size_t consumedBefore = consumedInOldest_;
        const size_t n = std::min(batchLimit, from.lines.size());
        std::string body = "{\"events\":[";
        for (size_t i = 0; i < n; ++i) body += (i ? "," : "") + from.lines[i];
        body += "]}";
        lock.unlock();

        // Shared with the callback, so an answer after the timeout still has a promise to land in.
        // The callback may run only once: a second set_value throws.
        auto answer = std::make_shared<std::promise<int>>();
        auto status = answer->get_future();
        send_(body, [answer](int s) { answer->set_value(s); });
        // Waited for in slices, so stopping never waits out a slow answer.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.answerTimeoutSeconds);
        // Stays 0 when no answer comes in time, which counts below as a failure to retry.
        int code = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (status.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) {
                code = status.get();
                break;
            }
            std::lock_guard check(mutex_);
            if (stopping_) break;
        }
        lock.lock();
        if (stopping_) break;
        const bool ok = code >= 200 && code < 300;
        // A refused batch of several doesn't show which event is bad, so only one sent alone is
        // given up.
        const bool refused = refusedForGood(code) && n == 1;
        if (refused)
            engine::Log::Error("Analytics: the service refused an event (status " + std::to_string(code) +
                               "); it is dropped");
        // A drop meanwhile took the oldest lines first, which are the ones just sent.
        if ((ok || refused) && segments_.front().number == number) {
            // Say 10 lines were sent at count 5 and Append dropped 3 meanwhile: the count is 8, 7
            // lines are left to erase, and it ends at 15. If the front segment has changed, the
            // whole batch was already dropped.
            const size_t dropped = consumedInOldest_ - consumedBefore;
            const size_t gone = n - std::min(n, dropped);
            Segment& oldest = segments_.front();
            oldest.lines.erase(oldest.lines.begin(), oldest.lines.begin() + static_cast<long>(gone));
            unsent_ -= gone;
            consumedInOldest_ += gone;
            writeCursor(number, consumedInOldest_);
        }
        if (ok || refused) {
            retry = 0;
            batchLimit = options_.batchEvents;
            continue;
        }
        if (refusedForGood(code)) {
            // One of them is bad, or the batch too large: send fewer at a time until it shows which.
            batchLimit = std::max<size_t>(1, n / 2);
            // Tried again without a pause: a refused batch of 8 shrinks to 4, 2, then 1, and the
            // next success or single refusal restores the full size.
            continue;
        }
        // With a first retry of 2 seconds and a maximum of 60, the pauses grow 2, 4, 8, 16, 32,
        // 60. The jitter then moves each by up to a fifth either way, so the longest can reach 72.
        retry = retry == 0 ? options_.firstRetrySeconds : std::min(retry * 2, options_.maxRetrySeconds);
        const double wait = retry * std::uniform_real_distribution<double>(0.8, 1.2)(jitter);
        if (flushing_) {
            // Lets Flush return early, and keeps the wait below from ending at once on the same
            // flush.
            failedInFlush_ = true;
            sentAll_.notify_all();
        }
        // A flush asked for after this failure sends at once.
        wake_.wait_for(lock, std::chrono::duration<double>(wait),
                       [&] { return stopping_ || (flushing_ && !failedInFlush_); });
    }
}

}  // namespace platform
