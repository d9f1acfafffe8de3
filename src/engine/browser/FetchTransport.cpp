// HTTP in the page: the browser's Fetch, asynchronous (the page has no threads to block), its
// answers coming back on the main thread between frames. The browser keeps to http and https,
// follows redirects, verifies https peers, decodes what it asked for and notices a body cut
// short on its own.
#include <emscripten.h>

#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/desktop/ModuleExports.h"
#include "engine/web/HttpTransport.h"

// The page's side: page/library.js.
extern "C" {
void quellora_fetch_start(int id, const char* url, double timeoutMs, int failOnError);
void quellora_fetch_abort(int id);
}

namespace engine {

namespace {

class FetchTransport;

struct InFlight {
    FetchTransport* owner = nullptr;
    const HttpTransfer* transfer = nullptr;
    HttpTransport::Done done;
};

// Transfers by the number the page knows them by.
std::map<int, InFlight>& inFlight() {
    static std::map<int, InFlight> all;
    return all;
}

class FetchTransport : public HttpTransport {
public:
    ~FetchTransport() override {
        for (auto it = inFlight().begin(); it != inFlight().end();) {
            if (it->second.owner != this) {
                ++it;
                continue;
            }
            quellora_fetch_abort(it->first);
            it = inFlight().erase(it);
        }
    }

    bool asynchronous() const override { return true; }

    HttpTransferResult Perform(const HttpTransfer&) override {
        HttpTransferResult r;
        r.error = "the page cannot wait for a transfer";
        return r;
    }

    void Start(const HttpTransfer& transfer, Done done) override {
        static int next = 0;
        const int id = ++next;
        inFlight()[id] = {this, &transfer, std::move(done)};
        quellora_fetch_start(id, transfer.url.c_str(), static_cast<double>(transfer.options->timeoutMs),
                             transfer.failOnError ? 1 : 0);
    }
};

}  // namespace

}  // namespace engine

extern "C" {

EMSCRIPTEN_KEEPALIVE int quellora_fetch_data(int id, const char* data, int size) {
    auto it = engine::inFlight().find(id);
    if (it == engine::inFlight().end()) return 0;
    return it->second.transfer->onData(data, static_cast<size_t>(size)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void quellora_fetch_done(int id, int completed, int status, const char* error) {
    auto it = engine::inFlight().find(id);
    if (it == engine::inFlight().end()) return;
    engine::HttpTransport::Done done = std::move(it->second.done);
    engine::inFlight().erase(it);
    engine::HttpTransferResult r;
    r.completed = completed != 0;
    // The browser completes only a whole body (a short one fails the read), whatever framed it.
    r.bodyEnded = r.completed;
    r.status = status;
    // The browser itself fails a body shorter than announced (and an announced length is of
    // the compressed body, not of what arrives), so none is passed on.
    r.contentLength = -1;
    r.error = error;
    done(r);
}

engine::HttpTransport* quellora_make_http_transport() { return new engine::FetchTransport(); }

}  // extern "C"

static_assert(std::is_same_v<decltype(quellora_make_http_transport), engine::desktop::MakeHttpTransportFn>);
