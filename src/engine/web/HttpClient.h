#pragma once
// HTTP GET and download-to-file over the transport the platform puts in (libcurl
// in the web module, opened by the first request; the page's Fetch in a browser).
// Transfers run on a small pool of worker threads, or where there are none (the
// browser) on the main thread through an asynchronous transport, as many at once
// as there would be workers; every completion is delivered on the engine's main
// thread at the start of a frame. Only http and https are spoken (redirects
// included), and https peers are always verified.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/web/MainThreadQueue.h"

namespace engine {

class HttpTransport;
struct HttpTransferResult;

struct HttpOptions {
    int workers = 2;
    // Requests waiting for a worker; one more fails at once.
    size_t maxQueued = 32;
    long connectTimeoutMs = 10000;
    // The whole transfer, redirects included.
    long timeoutMs = 60000;
    long maxRedirects = 5;
    // A GET body larger than this fails, unless the request sets its own limit
    // (downloads have theirs); every limit counts the bytes after decoding.
    size_t maxBodyBytes = 16u << 20;
    long long maxDownloadBytes = 256ll << 20;
    std::string userAgent = "Quellora/0.1";
};

struct HttpResponse {
    // 0 when no answer came (see error).
    int status = 0;
    std::string body;
    // Empty when the server answered, whatever the status.
    std::string error;
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

struct DownloadResult {
    int status = 0;
    // Why the file was left as it was; empty on success.
    std::string error;
    long long bytes = 0;
    // The server said the file is still the one the request's ETag names (304): the file
    // was left as it was, and that is no error.
    bool notModified = false;
    // The answer's ETag, as the server wrote it; empty when it sent none.
    std::string etag;
    bool ok() const { return error.empty(); }
};

class HttpClient {
public:
    explicit HttpClient(std::shared_ptr<MainThreadQueue> mainThread, HttpOptions options = {});
    // With a transport of the caller's (tests); an asynchronous one starts no workers.
    HttpClient(std::shared_ptr<MainThreadQueue> mainThread, HttpOptions options,
               std::unique_ptr<HttpTransport> transport);
    // Stops the transfers under way; completions not yet delivered are dropped.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;  // owns its worker threads
    HttpClient& operator=(const HttpClient&) = delete;

    using GetDone = std::function<void(const HttpResponse&)>;
    using DownloadDone = std::function<void(const DownloadResult&)>;

    // A body is taken only whole: ended where the server said it ends (see
    // HttpTransferResult::bodyEnded) and within `maxBytes` (0: the options' limit).
    void Get(const std::string& url, GetDone done, size_t maxBytes = 0);
    // Writes the body to a temporary file beside `path` (made as Files::WriteAllText
    // makes its own, so Files::RemoveStaleTemporaries finds one a kill left) and
    // renames it over `path` only when the whole body came with a 2xx status within
    // `maxBytes` (0: the options' limit); otherwise `path` is left as it was and the
    // temporary file removed.
    // With `ifNoneMatch` (an ETag an earlier answer gave), a 304 leaves `path` as it was.
    void DownloadToFile(const std::string& url, const std::string& path, DownloadDone done, long long maxBytes = 0,
                        const std::string& ifNoneMatch = "");
    // POSTs `body` as `contentType`; the answer's body is taken as Get takes it, whatever its status.
    // `onWorker`: `done` runs on the thread the transfer ended on instead (a worker, or the main
    // thread where there are none), for a caller with a thread of its own that must hear the
    // answer while the main thread is not turning (a game quitting); a request refused at once
    // (the queue full) is then answered inside the call.
    void Post(const std::string& url, std::string body, const std::string& contentType, GetDone done,
              size_t maxBytes = 0, bool onWorker = false);

    // Opens the transport now rather than at the first request (any thread may make that one).
    // Main thread: the TLS library keeps state for the thread that starts it, freed only for this one.
    void OpenTransport();

    // Where completions go; kits built on the client answer their own refusals there too.
    const std::shared_ptr<MainThreadQueue>& mainThread() const { return mainThread_; }
    // Requests queued or running (completions still to be delivered not counted).
    size_t busy() const;

    // Makes the transport a client's first request opens; the desktop loader puts
    // its own in. None: every request fails, saying so.
    using TransportFactory = std::unique_ptr<HttpTransport> (*)();
    static void SetTransportFactory(TransportFactory make) { transportFactory_ = make; }

private:
    struct Job {
        std::string url, path;
        // Set for a POST.
        std::optional<std::string> body;
        std::string contentType, ifNoneMatch;
        bool answerOnWorker = false;
        long long maxBytes = 0;
        GetDone getDone;
        DownloadDone downloadDone;
    };
    // One transfer under way and what it has gathered.
    struct Flight;
    void enqueue(Job job);
    void workerLoop();
    // Starts queued transfers on an asynchronous transport while fewer than `workers` run.
    void startQueued();
    std::shared_ptr<Flight> prepare(Job job);
    void finish(Flight& flight, const HttpTransferResult& done);
    void deliver(std::function<void()> fn);

    std::shared_ptr<MainThreadQueue> mainThread_;
    HttpOptions options_;
    std::once_flag transportOnce_;
    std::unique_ptr<HttpTransport> transport_;
    bool asynchronous_ = false;
    // Completions check it on the main thread, so none runs after the client is gone.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    size_t running_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;
    static inline TransportFactory transportFactory_ = nullptr;
};

}  // namespace engine
