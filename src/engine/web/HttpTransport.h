#pragma once
// One HTTP transfer, as HttpClient needs it: blocking on one of its workers (the web
// module does it with libcurl), or started and answered later on the main thread where
// there are no threads (the browser's Fetch). Only http and https are spoken (redirects
// included) and https peers are always verified. A gzip body (the one encoding asked
// for) comes decoded; any other encoding ends the transfer.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/HttpClient.h"

namespace engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpTransfer {
    std::string url;
    // "GET", or "POST" with `body`.
    std::string method = "GET";
    std::string body;
    // Sent as they are (Content-Type, If-None-Match).
    HttpHeaders headers;
    const HttpOptions* options = nullptr;
    // Checked while the transfer runs; set, it is cut short.
    const std::atomic<bool>* stopping = nullptr;
    // An error status ends the transfer instead of bringing its body.
    bool failOnError = false;
    // Each piece of the body as it comes (decoded); false stops the transfer.
    std::function<bool(const char* data, size_t size)> onData;
};

struct HttpTransferResult {
    bool completed = false;
    int status = 0;
    // -1 when the server did not say.
    long long contentLength = -1;
    // The body's end was known to be its end: the announced length met, a complete
    // chunked body, or a framed stream (HTTP/2 and later). A body ended only by the
    // connection closing may have been cut short.
    bool bodyEnded = false;
    // The encoding the server used though it was not asked for; the transfer was stopped.
    std::string refusedEncoding;
    // Why it did not complete.
    std::string error;
    // Of the last answer (a redirect's are forgotten), names in lower case.
    HttpHeaders headers;
    const std::string* header(const std::string& lowerName) const {
        for (const auto& [name, value] : headers)
            if (name == lowerName) return &value;
        return nullptr;
    }
};

class HttpTransport {
public:
    // Transfers not finished yet are cut short, and say nothing more.
    virtual ~HttpTransport() = default;
    // Runs the whole transfer on the calling thread.
    virtual HttpTransferResult Perform(const HttpTransfer& transfer) = 0;

    // Whether Start returns before the transfer ends; the client then runs no workers.
    virtual bool asynchronous() const { return false; }
    // Begins the transfer; `onData` and then `done` (once) come later, on this thread, from
    // the event loop that runs it. `transfer` is kept until then. A blocking transport does
    // it all inside the call.
    using Done = std::function<void(const HttpTransferResult&)>;
    virtual void Start(const HttpTransfer& transfer, Done done) { done(Perform(transfer)); }
};

}  // namespace engine
