// The web module's export: HTTP transfers on libcurl.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>
#include <type_traits>

#include "engine/desktop/ModuleExports.h"
#include "engine/web/HttpTransport.h"

namespace engine {

namespace {

struct Sink {
    const HttpTransfer* transfer = nullptr;
    // Of the last answer (a redirect's own headers are forgotten at the next status line).
    bool chunked = false, lengthAnnounced = false;
    std::string refusedEncoding;
    HttpHeaders headers;
};

// libcurl ends the transfer with a write error when the returned count differs from the one it
// passed, so returning 0 is how a false from the receiver stops it.
size_t onData(char* data, size_t size, size_t count, void* user) {
    const size_t n = size * count;
    return static_cast<Sink*>(user)->transfer->onData(data, n) ? n : 0;
}

std::string lowerTrimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Each encoding named in a Content-Encoding value that is not gzip, the one asked for.
std::string unaskedEncoding(std::string_view value) {
    size_t start = 0;
    while (start <= value.size()) {
        const size_t end = std::min(value.find(',', start), value.size());
        const std::string token = lowerTrimmed(value.substr(start, end - start));
        if (!token.empty() && token != "gzip" && token != "x-gzip" && token != "identity") return token;
        start = end + 1;
    }
    return {};
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    const size_t n = size * count;
    auto& sink = *static_cast<Sink*>(user);
    const std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        sink.chunked = sink.lengthAnnounced = false;
        sink.refusedEncoding.clear();
        sink.headers.clear();
        return n;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    const std::string name = lowerTrimmed(line.substr(0, colon));
    const std::string_view value = line.substr(colon + 1);
    // Trimmed as written (an ETag is compared byte for byte), only the line's end and padding gone.
    std::string_view kept = value;
    while (!kept.empty() && std::isspace(static_cast<unsigned char>(kept.front()))) kept.remove_prefix(1);
    while (!kept.empty() && std::isspace(static_cast<unsigned char>(kept.back()))) kept.remove_suffix(1);
    sink.headers.emplace_back(name, std::string(kept));
    if (name == "transfer-encoding" && lowerTrimmed(value).find("chunked") != std::string::npos) sink.chunked = true;
    if (name == "content-length") sink.lengthAnnounced = true;
    if (name == "content-encoding") {
        sink.refusedEncoding = unaskedEncoding(value);
        // Stopped before any of the body is taken.
        if (!sink.refusedEncoding.empty()) return 0;
    }
    return n;
}

// Lets the client's destructor cut a transfer short instead of waiting out its timeout.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero result makes libcurl abort. `stopping` is read without a null check, so every
    // transfer must set it.
    return static_cast<Sink*>(user)->transfer->stopping->load() ? 1 : 0;
}

struct Easy {
    CURL* h = curl_easy_init();
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    ~Easy() {
        if (h) curl_easy_cleanup(h);
        curl_slist_free_all(headers);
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
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
    // Asked for and decoded here, so the size limits count the bytes as the game reads them.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
    if (t.failOnError) curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    for (const auto& [name, value] : t.headers) {
        // A value with a line break would add headers of its own.
        if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            continue;
        e.headers = curl_slist_append(e.headers, (name + ": " + value).c_str());
    }
    if (t.method == "POST") {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, t.body.data());
        // No "Expect: 100-continue" round trip before a batch.
        e.headers = curl_slist_append(e.headers, "Expect:");
    }
    if (e.headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, e.headers);
}

class CurlTransport : public HttpTransport {
public:
    CurlTransport() {
        // Global setup is done once per process, before the first handle is made, however many
        // transports are created.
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
        Sink sink;
        sink.transfer = &t;
        configure(e, t, sink);
        const CURLcode code = curl_easy_perform(e.h);
        long status = 0, version = 0;
        curl_off_t expected = -1;
        curl_easy_getinfo(e.h, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(e.h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        curl_easy_getinfo(e.h, CURLINFO_HTTP_VERSION, &version);
        r.status = static_cast<int>(status);
        r.contentLength = expected;
        r.completed = code == CURLE_OK;
        r.refusedEncoding = sink.refusedEncoding;
        r.headers = std::move(sink.headers);
        // curl fails a transfer whose announced length or chunked body falls short, so a
        // completed one with either ended where the server said; without, only a framed stream did.
        const bool framed = version == CURL_HTTP_VERSION_2_0 || version == CURL_HTTP_VERSION_3;
        r.bodyEnded = r.completed && (sink.chunked || sink.lengthAnnounced || framed || status == 204 || status == 304);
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
