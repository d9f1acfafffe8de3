/*
 * Queues GET, POST and download requests, runs them on a transport and reports each outcome
 * through a callback. A request becomes a Job in `queue_`; a worker thread, or `startQueued` on an
 * asynchronous transport, pops it, `prepare` turns it into a Flight whose `onData` gathers the
 * bytes, and `finish` judges the outcome and hands it over. `mutex_` guards `queue_` and
 * `running_` and is released before transfers and callbacks run. Shutdown sets `stopping_` and
 * joins the workers before the transport goes, because they call into it.
 */
#include "engine/web/HttpClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

#include "engine/core/Threads.h"
#include "engine/io/Files.h"
#include "engine/web/HttpTransport.h"

namespace engine {

namespace {
// A program without a network backend: each request fails with a reason.
class NoTransport final : public HttpTransport {
public:
    HttpTransferResult Perform(const HttpTransfer&) override {
        HttpTransferResult r;
        r.error = "no HTTP transport in this program";
        return r;
    }
};
}  // namespace

// Held by shared_ptr so its address stays fixed while `transfer.onData` points back into it. The
// thread that ran the transfer passes it to `finish`, which moves the results out.
struct HttpClient::Flight {
    Job job;
    HttpTransfer transfer;
    // Why it could not even start; empty when it did.
    std::string error;
    // A GET.
    HttpResponse response;
    bool tooLarge = false;
    // A download, into a temporary file beside the target.
    std::string temp;
    FILE* file = nullptr;
    long long received = 0;
    bool writeFailed = false;

    Flight() = default;
    Flight(const Flight&) = delete;  // owns the temporary file
    Flight& operator=(const Flight&) = delete;
    // A transfer dropped unfinished (its client gone) leaves no temporary file behind.
    ~Flight() {
        // Null for a GET or POST, for a download whose file never opened, and once `finish` has
        // taken the file over; in those cases nothing is left to remove here.
        if (!file) return;
        std::fclose(file);
        ::unlink(temp.c_str());
    }
};

HttpClient::HttpClient(std::shared_ptr<MainThreadQueue> mainThread, HttpOptions options)
    : mainThread_(std::move(mainThread)), options_(std::move(options)) {
    // `startQueued` stops when `running_ >= workers`: with 0 it would stop at once and start
    // nothing, and -1 cast to size_t would lift the limit altogether.
    if (options_.workers < 1) options_.workers = 1;
    if constexpr (kThreadsAvailable)
        for (int i = 0; i < options_.workers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

HttpClient::HttpClient(std::shared_ptr<MainThreadQueue> mainThread, HttpOptions options,
                       std::unique_ptr<HttpTransport> transport)
    : mainThread_(std::move(mainThread)), options_(std::move(options)), transport_(std::move(transport)) {
    // Spends the once flag on an empty call, so `OpenTransport` later finds it used and doesn't
    // replace the given transport with the factory's.
    std::call_once(transportOnce_, [] {});
    if (options_.workers < 1) options_.workers = 1;
    asynchronous_ = transport_ && transport_->asynchronous();
    if (!asynchronous_)
        for (int i = 0; i < options_.workers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

HttpClient::~HttpClient() {
    {
        // `stopping_` is atomic, yet it is set under the lock: a worker that has just tested the
        // wait condition but is not yet asleep would otherwise miss the notify, and `join` would
        // hang.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // Joined without holding `mutex_`, which a worker still needs to lower `running_` before it
    // can see `stopping_` and return.
    for (auto& w : workers_) w.join();
    // Cuts short what an asynchronous transport still has under way, before the rest goes.
    transport_.reset();
}

void HttpClient::Get(const std::string& url, GetDone done, size_t maxBytes) {
    Job job;
    job.url = url;
    job.maxBytes = static_cast<long long>(maxBytes > 0 ? maxBytes : options_.maxBodyBytes);
    job.getDone = std::move(done);
    enqueue(std::move(job));
}

void HttpClient::DownloadToFile(const std::string& url, const std::string& path, DownloadDone done, long long maxBytes,
                                const std::string& ifNoneMatch) {
    Job job;
    job.url = url;
    job.path = path;
    job.ifNoneMatch = ifNoneMatch;
    // Zero and negative limits both fall back to the options' limit.
    job.maxBytes = maxBytes > 0 ? maxBytes : options_.maxDownloadBytes;
    job.downloadDone = std::move(done);
    enqueue(std::move(job));
}

void HttpClient::Post(const std::string& url, std::string body, const std::string& contentType, GetDone done,
                      size_t maxBytes, bool onWorker) {
    Job job;
    job.url = url;
    // The optional is set even for an empty body, and that is what makes `prepare` send a POST.
    job.body = std::move(body);
    job.contentType = contentType;
    job.answerOnWorker = onWorker;
    job.maxBytes = static_cast<long long>(maxBytes > 0 ? maxBytes : options_.maxBodyBytes);
    job.getDone = std::move(done);
    enqueue(std::move(job));
}

size_t HttpClient::busy() const {
    std::lock_guard lock(mutex_);
    // `running_` drops only after `finish` returns, so a request still counts until its completion
    // has been posted or run.
    return queue_.size() + running_;
}

void HttpClient::OpenTransport() {
    // Threads racing to make the first request wait here until one has set `transport_` and
    // `asynchronous_`, so both can be read afterwards without the lock.
    std::call_once(transportOnce_, [this] {
        if (transportFactory_) transport_ = transportFactory_();
        if (!transport_) transport_ = std::make_unique<NoTransport>();
        asynchronous_ = transport_->asynchronous();
    });
}

void HttpClient::enqueue(Job job) {
    // The web module is opened by the first request, not by a client nobody asks anything of.
    OpenTransport();
    std::string refusal = "too many requests waiting";
    if (!asynchronous_ && workers_.empty())
        refusal = "no thread to run a blocking transfer on";
    else {
        std::unique_lock lock(mutex_);
        // Only waiting requests count against the limit: with the defaults, 2 can run while 32
        // wait, and the next one is refused.
        if (queue_.size() < options_.maxQueued) {
            // The job is moved only on this path, so the refusal code below still has its
            // callbacks.
            queue_.push_back(std::move(job));
            if (!asynchronous_) {
                wake_.notify_one();
                return;
            }
            // `startQueued` locks `mutex_` itself, and a std::mutex must not be locked twice by
            // one thread.
            lock.unlock();
            startQueued();
            return;
        }
    }
    // Still answered through the queue, so a caller never sees its completion run inside the call.
    if (job.getDone && job.answerOnWorker) {
        HttpResponse r;
        r.error = refusal;
        job.getDone(r);
    } else if (job.getDone) {
        HttpResponse r;
        r.error = refusal;
        deliver([done = std::move(job.getDone), r] { done(r); });
    } else if (job.downloadDone) {
        DownloadResult r;
        r.error = refusal;
        deliver([done = std::move(job.downloadDone), r] { done(r); });
    }
}

void HttpClient::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Stopping wins over jobs still queued.
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Raised under the same lock as the pop, so `busy` never misses a job between the
            // queue and its transfer.
            ++running_;
        }
        const std::shared_ptr<Flight> flight = prepare(std::move(job));
        HttpTransferResult done;
        // A flight that could not start skips the transport; `finish` then reports `flight->error`
        // and ignores the default result.
        if (flight->error.empty()) done = transport_->Perform(flight->transfer);
        finish(*flight, done);
        std::lock_guard lock(mutex_);
        --running_;
    }
}

// Fills the free slots, then returns; each completion calls it again, which keeps the queue moving
// without worker threads. No lock is held across `Start`, so a completion may take `mutex_` even
// if it runs inside that call.
void HttpClient::startQueued() {
    for (;;) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || queue_.empty() || running_ >= static_cast<size_t>(options_.workers)) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
        }
        std::shared_ptr<Flight> flight = prepare(std::move(job));
        if (!flight->error.empty()) {
            finish(*flight, {});
            std::lock_guard lock(mutex_);
            --running_;
            continue;
        }
        std::weak_ptr<int> life = life_;
        // Bound before the call because argument order is unspecified: the lambda's capture could
        // empty `flight` before `flight->transfer` was read. The lambda then keeps the Flight
        // alive until the transfer ends.
        HttpTransfer& transfer = flight->transfer;
        transport_->Start(transfer, [this, life, flight = std::move(flight)](const HttpTransferResult& done) {
            // Tested before any member is touched, since `this` may no longer exist.
            if (!life.lock()) return;
            finish(*flight, done);
            {
                std::lock_guard lock(mutex_);
                --running_;
            }
            startQueued();
        });
    }
}

void HttpClient::deliver(std::function<void()> fn) {
    if (stopping_) return;
    std::weak_ptr<int> life = life_;
    // The client can be destroyed between this post and the frame that runs it, so `life` is
    // tested again just before the callback.
    mainThread_->Post([life, fn = std::move(fn)] {
        if (life.lock()) fn();
    });
}

namespace {

// Why a transfer that did not complete stopped, in the words every caller logs.
std::string whyStopped(const HttpTransferResult& done, bool tooLarge, long long maxBytes, bool stopping) {
    // Named first, because the transfer was stopped by our own `onData` returning false and the
    // transport's error would hide the reason.
    if (tooLarge) return "the answer is larger than the " + std::to_string(maxBytes) + " bytes allowed";
    if (!done.refusedEncoding.empty())
        return "the answer came in an encoding that was not asked for (" + done.refusedEncoding + ")";
    return stopping ? "cancelled" : done.error;
}

constexpr const char* kCutShort =
    "the answer's end was not marked (it ended with the connection), so it may be cut short";

}  // namespace

std::shared_ptr<HttpClient::Flight> HttpClient::prepare(Job job) {
    auto flight = std::make_shared<Flight>();
    // The callbacks capture this raw pointer: a shared_ptr stored inside the Flight's own transfer
    // would be a cycle and never be freed.
    Flight* f = flight.get();
    f->job = std::move(job);
    HttpTransfer& t = f->transfer;
    t.url = f->job.url;
    t.options = &options_;
    t.stopping = &stopping_;
    if (f->job.body) {
        t.method = "POST";
        t.body = *f->job.body;
        t.headers.emplace_back("Content-Type", f->job.contentType);
    }
    if (!f->job.ifNoneMatch.empty()) t.headers.emplace_back("If-None-Match", f->job.ifNoneMatch);
    // An empty path marks a GET or POST, whose body is gathered in memory.
    if (f->job.path.empty()) {
        t.onData = [f](const char* data, size_t n) {
            // Tested before appending, so the body never exceeds the limit: with a limit of 10 and
            // 8 bytes held, a chunk of 2 fits, while a chunk of 3 makes 11 and is refused whole.
            if (static_cast<long long>(f->response.body.size() + n) > f->job.maxBytes) {
                f->tooLarge = true;
                return false;
            }
            f->response.body.append(data, n);
            return true;
        };
        return flight;
    }

    namespace fs = std::filesystem;
    const fs::path target(f->job.path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Made afresh, never through a planted link; its name lets a later start tell one a kill
    // left from one still being written.
    std::string temp;
    int openError = 0;
    const int fd = Files::OpenTemporary(f->job.path, temp, openError);
    if (fd < 0) {
        f->error = "no temporary file could be made in " + folder.string();
        return flight;
    }
    // On success the stream owns the descriptor and `fclose` closes it; on failure it must be
    // closed by hand.
    f->file = ::fdopen(fd, "wb");
    if (!f->file) {
        ::close(fd);
        ::unlink(temp.c_str());
        f->error = "no temporary file could be opened";
        return flight;
    }
    // Stored only once `file` is open, so the destructor has a name to unlink whenever `file` is
    // set.
    f->temp = std::move(temp);
    // A server's error page is not the file.
    t.failOnError = true;
    t.onData = [f](const char* data, size_t n) {
        f->received += static_cast<long long>(n);
        if (f->received > f->job.maxBytes) {
            f->tooLarge = true;
            return false;
        }
        if (std::fwrite(data, 1, n, f->file) != n) {
            f->writeFailed = true;
            return false;
        }
        return true;
    };
    return flight;
}

// Runs once per flight, on the thread where the transfer ended, and turns the transport's result
// into the caller's. A start error outranks the rest, then an incomplete transfer, then the status
// and the body's end.
void HttpClient::finish(Flight& f, const HttpTransferResult& done) {
    if (f.job.path.empty()) {
        HttpResponse& r = f.response;
        r.status = done.status;
        if (!f.error.empty())
            r.error = f.error;
        else if (!done.completed)
            r.error = whyStopped(done, f.tooLarge, f.job.maxBytes, stopping_);
        else if (!done.bodyEnded && done.status >= 200 && done.status < 300)
            r.error = kCutShort;
        // A partial body is never handed out beside an error.
        if (!r.error.empty()) r.body.clear();
        if (f.job.getDone && f.job.answerOnWorker)
            f.job.getDone(r);
        else if (f.job.getDone)
            deliver([done = std::move(f.job.getDone), r = std::move(r)] { done(r); });
        return;
    }

    DownloadResult r;
    if (!f.error.empty()) {
        r.error = f.error;
        if (f.job.downloadDone) deliver([done = std::move(f.job.downloadDone), r] { done(r); });
        return;
    }
    const int status = done.status;
    r.status = status;
    r.bytes = f.received;
    if (const std::string* etag = done.header("etag")) r.etag = *etag;
    // A 304 counts only if the request sent an ETag; otherwise it falls through to the error
    // "status 304".
    r.notModified = done.completed && status == 304 && !f.job.ifNoneMatch.empty();

    bool whole = done.completed && status >= 200 && status < 300 && done.bodyEnded;
    if (r.notModified) {
        // Nothing to write: the earlier file is the answer.
    } else if (!done.completed) {
        r.error =
            f.writeFailed ? "the file could not be written" : whyStopped(done, f.tooLarge, f.job.maxBytes, stopping_);
    } else if (status < 200 || status >= 300) {
        r.error = "status " + std::to_string(status);
    } else if (!done.bodyEnded) {
        r.error = kCutShort;
    }
    // Flushed and synced before the rename, so a crash never leaves a short file under the real name.
    FILE* file = std::exchange(f.file, nullptr);
    // `fflush` passes the stdio buffer to the system and `fsync` passes it on to the disk. A
    // failure here is reported only for a whole download, so it never overwrites an earlier reason
    // or turns a 304 into an error.
    if (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0) {
        if (whole) r.error = "the file could not be written";
        whole = false;
    }
    if (std::fclose(file) != 0 && whole) {
        r.error = "the file could not be written";
        whole = false;
    }
    if (whole) {
        std::error_code ec;
        std::filesystem::rename(f.temp, f.job.path, ec);
        if (ec) r.error = "the file could not be put in place: " + ec.message();
    }
    // After a successful rename the temporary name is gone. A 304 has no error, so `ok()` alone
    // would leave its unused file behind.
    if (!r.ok() || r.notModified) ::unlink(f.temp.c_str());
    if (f.job.downloadDone) deliver([done = std::move(f.job.downloadDone), r] { done(r); });
}

}  // namespace engine
