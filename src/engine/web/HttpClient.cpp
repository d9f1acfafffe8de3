#include "engine/web/HttpClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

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

void HttpClient::Get(const std::string& url, GetDone done) {
    Job job;
    job.url = url;
    job.getDone = std::move(done);
    enqueue(std::move(job));
}

void HttpClient::DownloadToFile(const std::string& url, const std::string& path, DownloadDone done) {
    Job job;
    job.url = url;
    job.path = path;
    job.downloadDone = std::move(done);
    enqueue(std::move(job));
}

size_t HttpClient::busy() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

void HttpClient::enqueue(Job job) {
    // The web module is opened by the first request, not by a client nobody asks anything of.
    std::call_once(transportOnce_, [this] {
        if (transportFactory_) transport_ = transportFactory_();
        if (!transport_) transport_ = std::make_unique<NoTransport>();
    });
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() < options_.maxQueued) {
            queue_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    // Still answered through the queue, so a caller never sees its completion run inside the call.
    if (job.getDone) {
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
        HttpResponse r = runGet(job.url);
        if (job.getDone) deliver([done = std::move(job.getDone), r = std::move(r)] { done(r); });
    } else {
        DownloadResult r = runDownload(job.url, job.path);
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

HttpResponse HttpClient::runGet(const std::string& url) {
    HttpResponse r;
    bool tooLarge = false;
    HttpTransfer t;
    t.url = url;
    t.options = &options_;
    t.stopping = &stopping_;
    t.onData = [&](const char* data, size_t n) {
        if (r.body.size() + n > options_.maxBodyBytes) {
            tooLarge = true;
            return false;
        }
        r.body.append(data, n);
        return true;
    };
    const HttpTransferResult done = transport_->Perform(t);
    r.status = done.status;
    if (!done.completed) {
        r.error = tooLarge ? "the answer is larger than allowed" : stopping_ ? "cancelled" : done.error;
        r.body.clear();
    }
    return r;
}

DownloadResult HttpClient::runDownload(const std::string& url, const std::string& path) {
    namespace fs = std::filesystem;
    DownloadResult r;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Hidden and unique, so a second download of the same file or a reader never meets it.
    std::string temp = (folder / ("." + target.filename().string() + ".part-XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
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
    t.url = url;
    t.options = &options_;
    t.stopping = &stopping_;
    // A server's error page is not the file.
    t.failOnError = true;
    t.onData = [&](const char* data, size_t n) {
        received += static_cast<long long>(n);
        if (received > options_.maxDownloadBytes) {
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

    bool whole = done.completed && status >= 200 && status < 300;
    if (!done.completed) {
        r.error = tooLarge      ? "the answer is larger than allowed"
                  : writeFailed ? "the file could not be written"
                  : stopping_   ? "cancelled"
                                : done.error;
    } else if (!whole) {
        r.error = "status " + std::to_string(status);
    } else if (done.contentLength >= 0 && done.contentLength != received) {
        whole = false;
        r.error = "the body was cut short (" + std::to_string(received) + " of " + std::to_string(done.contentLength) +
                  " bytes)";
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
