#include "engine/web/HttpClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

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

HttpClient::HttpClient(std::shared_ptr<MainThreadQueue> mainThread, HttpOptions options)
    : mainThread_(std::move(mainThread)), options_(std::move(options)) {
    if (options_.workers < 1) options_.workers = 1;
    for (int i = 0; i < options_.workers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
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
    job.maxBytes = maxBytes > 0 ? maxBytes : options_.maxDownloadBytes;
    job.downloadDone = std::move(done);
    enqueue(std::move(job));
}

void HttpClient::Post(const std::string& url, std::string body, const std::string& contentType, GetDone done,
                      size_t maxBytes, bool onWorker) {
    Job job;
    job.answerOnWorker = onWorker;
    job.url = url;
    job.body = std::move(body);
    job.contentType = contentType;
    job.maxBytes = static_cast<long long>(maxBytes > 0 ? maxBytes : options_.maxBodyBytes);
    job.getDone = std::move(done);
    enqueue(std::move(job));
}

size_t HttpClient::busy() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

void HttpClient::OpenTransport() {
    std::call_once(transportOnce_, [this] {
        if (transportFactory_) transport_ = transportFactory_();
        if (!transport_) transport_ = std::make_unique<NoTransport>();
    });
}

void HttpClient::enqueue(Job job) {
    // The web module is opened by the first request, not by a client nobody asks anything of.
    OpenTransport();
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() < options_.maxQueued) {
            queue_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    // Still answered through the queue, so a caller never sees its completion run inside the call.
    if (job.getDone && job.answerOnWorker) {
        HttpResponse r;
        r.error = "too many requests waiting";
        job.getDone(r);
    } else if (job.getDone) {
        HttpResponse r;
        r.error = "too many requests waiting";
        deliver([done = std::move(job.getDone), r] { done(r); });
    } else if (job.downloadDone) {
        DownloadResult r;
        r.error = "too many requests waiting";
        deliver([done = std::move(job.downloadDone), r] { done(r); });
    }
}

void HttpClient::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
        }
        run(job);
        std::lock_guard lock(mutex_);
        --running_;
    }
}

void HttpClient::run(Job& job) {
    if (job.path.empty()) {
        HttpResponse r = runGet(job);
        if (job.getDone && job.answerOnWorker)
            job.getDone(r);
        else if (job.getDone)
            deliver([done = std::move(job.getDone), r = std::move(r)] { done(r); });
    } else {
        DownloadResult r = runDownload(job);
        if (job.downloadDone) deliver([done = std::move(job.downloadDone), r = std::move(r)] { done(r); });
    }
}

void HttpClient::deliver(std::function<void()> fn) {
    if (stopping_) return;
    std::weak_ptr<int> life = life_;
    mainThread_->Post([life, fn = std::move(fn)] {
        if (life.lock()) fn();
    });
}

namespace {

// Why a transfer that did not complete stopped, in the words every caller logs.
std::string whyStopped(const HttpTransferResult& done, bool tooLarge, long long maxBytes, bool stopping) {
    if (tooLarge) return "the answer is larger than the " + std::to_string(maxBytes) + " bytes allowed";
    if (!done.refusedEncoding.empty())
        return "the answer came in an encoding that was not asked for (" + done.refusedEncoding + ")";
    return stopping ? "cancelled" : done.error;
}

constexpr const char* kCutShort =
    "the answer's end was not marked (it ended with the connection), so it may be cut short";

}  // namespace

HttpResponse HttpClient::runGet(const Job& job) {
    HttpResponse r;
    const size_t maxBytes = static_cast<size_t>(job.maxBytes);
    bool tooLarge = false;
    HttpTransfer t;
    t.url = job.url;
    if (job.body) {
        t.method = "POST";
        t.body = *job.body;
        t.headers.emplace_back("Content-Type", job.contentType);
    }
    t.options = &options_;
    t.stopping = &stopping_;
    t.onData = [&](const char* data, size_t n) {
        if (r.body.size() + n > maxBytes) {
            tooLarge = true;
            return false;
        }
        r.body.append(data, n);
        return true;
    };
    const HttpTransferResult done = transport_->Perform(t);
    r.status = done.status;
    if (!done.completed)
        r.error = whyStopped(done, tooLarge, static_cast<long long>(maxBytes), stopping_);
    else if (!done.bodyEnded && done.status >= 200 && done.status < 300)
        r.error = kCutShort;
    if (!r.error.empty()) r.body.clear();
    return r;
}

DownloadResult HttpClient::runDownload(const Job& job) {
    namespace fs = std::filesystem;
    const std::string& path = job.path;
    const long long maxBytes = job.maxBytes;
    DownloadResult r;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Made afresh, never through a planted link; its name lets a later start tell one a kill
    // left from one still being written.
    std::string temp;
    int openError = 0;
    const int fd = Files::OpenTemporary(path, temp, openError);
    if (fd < 0) {
        r.error = "no temporary file could be made in " + folder.string();
        return r;
    }
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(temp.c_str());
        r.error = "no temporary file could be opened";
        return r;
    }

    long long received = 0;
    bool tooLarge = false, writeFailed = false;
    HttpTransfer t;
    t.url = job.url;
    if (!job.ifNoneMatch.empty()) t.headers.emplace_back("If-None-Match", job.ifNoneMatch);
    t.options = &options_;
    t.stopping = &stopping_;
    // A server's error page is not the file.
    t.failOnError = true;
    t.onData = [&](const char* data, size_t n) {
        received += static_cast<long long>(n);
        if (received > maxBytes) {
            tooLarge = true;
            return false;
        }
        if (std::fwrite(data, 1, n, file) != n) {
            writeFailed = true;
            return false;
        }
        return true;
    };
    const HttpTransferResult done = transport_->Perform(t);
    const int status = done.status;
    r.status = status;
    r.bytes = received;

    if (const std::string* etag = done.header("etag")) r.etag = *etag;
    r.notModified = done.completed && status == 304 && !job.ifNoneMatch.empty();
    bool whole = done.completed && status >= 200 && status < 300 && done.bodyEnded;
    if (r.notModified) {
        // Nothing to write: the earlier file is the answer.
    } else if (!done.completed) {
        r.error = writeFailed ? "the file could not be written" : whyStopped(done, tooLarge, maxBytes, stopping_);
    } else if (status < 200 || status >= 300) {
        r.error = "status " + std::to_string(status);
    } else if (!done.bodyEnded) {
        r.error = kCutShort;
    }
    // Flushed and synced before the rename, so a crash never leaves a short file under the real name.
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
        fs::rename(temp, target, ec);
        if (!ec) return r;
        r.error = "the file could not be put in place: " + ec.message();
    }
    ::unlink(temp.c_str());
    return r;
}

}  // namespace engine
