// The web module's export: HTTP transfers on libcurl.
#include <curl/curl.h>

#include <mutex>
#include <type_traits>

#include "engine/desktop/ModuleExports.h"
#include "engine/web/HttpTransport.h"

namespace engine {

namespace {

struct Sink {
    const HttpTransfer* transfer = nullptr;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    const size_t n = size * count;
    return static_cast<Sink*>(user)->transfer->onData(data, n) ? n : 0;
}

// Lets the client's destructor cut a transfer short instead of waiting out its timeout.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Sink*>(user)->transfer->stopping->load() ? 1 : 0;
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

void configure(Easy& e, const HttpTransfer& t, Sink& sink) {
    CURL* h = e.h;
    const HttpOptions& o = *t.options;
    curl_easy_setopt(h, CURLOPT_URL, t.url.c_str());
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
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
    if (t.failOnError) curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
}

class CurlTransport : public HttpTransport {
public:
    CurlTransport() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    HttpTransferResult Perform(const HttpTransfer& t) override {
        HttpTransferResult r;
        Easy e;
        if (!e.h) {
            r.error = "no curl handle";
            return r;
        }
        Sink sink{&t};
        configure(e, t, sink);
        const CURLcode code = curl_easy_perform(e.h);
        long status = 0;
        curl_off_t expected = -1;
        curl_easy_getinfo(e.h, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(e.h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        r.status = static_cast<int>(status);
        r.contentLength = expected;
        r.completed = code == CURLE_OK;
        if (!r.completed) {
            r.error = curl_easy_strerror(code);
            if (e.error[0]) r.error += std::string(": ") + e.error;
        }
        return r;
    }
};

}  // namespace

}  // namespace engine

extern "C" engine::HttpTransport* quellora_make_http_transport() { return new engine::CurlTransport(); }

static_assert(std::is_same_v<decltype(quellora_make_http_transport), engine::desktop::MakeHttpTransportFn>);
