#include "engine/web/HttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace engine {

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    const std::atomic<bool>* stopping = nullptr;
    // GET: the body in memory.
    std::string* body = nullptr;
    size_t maxBody = 0;
    // Download: the open temporary file.
    FILE* file = nullptr;
    long long maxFile = 0;
    long long received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    t.received += static_cast<long long>(n);
    if (t.body) {
        if (t.body->size() + n > t.maxBody) {
            t.tooLarge = true;
            return 0;
        }
        t.body->append(data, n);
        return n;
    }
    if (t.received > t.maxFile) {
        t.tooLarge = true;
        return 0;
    }
    if (std::fwrite(data, 1, n, t.file) != n) {
        t.writeFailed = true;
        return 0;
    }
    return n;
}

// Lets the client's destructor cut a transfer short instead of waiting out its timeout.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

struct Easy {
    CURL* h = curl_easy_init();
    char error[CURL_ERROR_SIZE] = {};
    ~Easy() {
        if (h) curl_easy_cleanup(h);
    }
    Easy() = default;
    Easy(const Easy&) = delete;  // owns the curl handle
    Easy& operator=(const Easy&) = delete;
};

void configure(Easy& e, const std::string& url, const HttpOptions& o, Transfer& t) {
    CURL* h = e.h;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, e.error);
    // Workers must not take signals (the resolver's timeout would otherwise use one).
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Only the web: a settings URL or a redirect must not reach file:// or any other scheme.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, o.maxRedirects);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, o.timeoutMs);
    curl_easy_setopt(h, CURLOPT_USERAGENT, o.userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
}

std::string failure(CURLcode code, const Easy& e, const Transfer& t) {
    if (t.tooLarge) return "the answer is larger than allowed";
    if (t.writeFailed) return "the file could not be written";
    if (t.stopping->load()) return "cancelled";
    std::string text = curl_easy_strerror(code);
    if (e.error[0]) text += std::string(": ") + e.error;
    return text;
}

}  // namespace

HttpClient::HttpClient(std::shared_ptr<MainThreadQueue> mainThread, HttpOptions options)
    : mainThread_(std::move(mainThread)), options_(std::move(options)) {
    globalInit();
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
    Easy e;
    if (!e.h) {
        r.error = "no curl handle";
        return r;
    }
    Transfer t;
    t.stopping = &stopping_;
    t.body = &r.body;
    t.maxBody = options_.maxBodyBytes;
    configure(e, url, options_, t);
    const CURLcode code = curl_easy_perform(e.h);
    long status = 0;
    curl_easy_getinfo(e.h, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    if (code != CURLE_OK) {
        r.error = failure(code, e, t);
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

    Easy e;
    Transfer t;
    t.stopping = &stopping_;
    t.file = file;
    t.maxFile = options_.maxDownloadBytes;
    CURLcode code = CURLE_FAILED_INIT;
    if (e.h) {
        configure(e, url, options_, t);
        // A server's error page is not the file.
        curl_easy_setopt(e.h, CURLOPT_FAILONERROR, 1L);
        code = curl_easy_perform(e.h);
    }
    long status = 0;
    curl_off_t expected = -1;
    if (e.h) {
        curl_easy_getinfo(e.h, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(e.h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    }
    r.status = static_cast<int>(status);
    r.bytes = t.received;

    bool whole = code == CURLE_OK && status >= 200 && status < 300;
    if (code != CURLE_OK) {
        r.error = e.h ? failure(code, e, t) : "no curl handle";
    } else if (!whole) {
        r.error = "status " + std::to_string(status);
    } else if (expected >= 0 && expected != t.received) {
        whole = false;
        r.error =
            "the body was cut short (" + std::to_string(t.received) + " of " + std::to_string(expected) + " bytes)";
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
