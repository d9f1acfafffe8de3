#pragma once
// Analytics events on their way to the game's service: each is written to a file
// in the data folder before Append returns, and a thread of the outbox's own sends
// them in batches, marks them sent only after a 2xx answer, and waits longer after
// each failure. A kill or a crash at any moment loses nothing and doubles nothing
// (an event may be sent again, and the service stores it once by its id).
//
// On disk: a folder of numbered segment files, one event (a JSON object) a line,
// and "sent", which says how far the oldest segment has been sent. The game's
// thread only appends a line (and starts a new segment now and then); nothing is
// ever rewritten, so it never waits for the sender.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

struct EventOutboxOptions {
    std::string folder;
    // Unsent events kept at most; past it the oldest are dropped, with a log line.
    size_t maxEvents = 20000;
    size_t batchEvents = 100;
    size_t segmentEvents = 500;
    double firstRetrySeconds = 2;
    double maxRetrySeconds = 300;
    // The longest an answer is waited for before the batch counts as failed.
    double answerTimeoutSeconds = 90;
};

class EventOutbox {
public:
    // Sends `body` ({"events": [...]}) and calls `done` once, from any thread, with the
    // HTTP status (0 when no answer came).
    using Send = std::function<void(const std::string& body, std::function<void(int status)> done)>;

    // Reads what an earlier run left unsent and starts sending it.
    EventOutbox(EventOutboxOptions options, Send send);
    // Stops the sender; what is unsent stays on disk for the next run.
    ~EventOutbox();
    EventOutbox(const EventOutbox&) = delete;  // owns its thread and its files
    EventOutbox& operator=(const EventOutbox&) = delete;

    // One event, a JSON object on one line. Written before it returns.
    void Append(const std::string& eventJson);

    // Events written and not yet answered with a 2xx.
    size_t Unsent() const;
    // Waits up to `seconds` until nothing is unsent; true when so (tests and quitting).
    bool WaitUntilSent(double seconds);
    // Sends what is unsent now, not after the back-off, and waits up to `seconds` for it; gives
    // up at the first failure (a game quitting offline must not wait out its timeout). True
    // when nothing is left unsent.
    bool Flush(double seconds);

private:
    struct Segment {
        long long number = 0;
        std::deque<std::string> lines;  // unsent lines only
    };

    void load();
    void openSegment(long long number);
    void senderLoop();
    // The cursor: the oldest segment still kept and how many of its lines are gone.
    void writeCursor(long long segment, size_t consumed);
    std::string segmentPath(long long number) const;
    void dropOldest(size_t n);

    EventOutboxOptions options_;
    Send send_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, sentAll_;
    std::deque<Segment> segments_;  // oldest first; the last is appended to
    size_t consumedInOldest_ = 0;   // lines of the oldest segment sent or dropped
    size_t unsent_ = 0;
    size_t linesInCurrent_ = 0;
    int fd_ = -1;
    bool stopping_ = false;
    // A Flush waits; a failure meanwhile ends its wait.
    bool flushing_ = false, failedInFlush_ = false;
    std::thread sender_;
};

}  // namespace platform
