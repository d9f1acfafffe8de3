/*
 * Answers the HTTP calls of the game and the operator from the database, as JSON, table files or
 * short error bodies. The constructor registers every hook and route, Bind takes the port and Run
 * serves on it, so they must come in that order. Operator routes go through authorised first,
 * which has already written the refusal when it returns false. Handlers let store errors escape,
 * and the exception handler turns them into a 503. Table contents are cached by hash and shared
 * between request threads under a mutex.
 */
#include "server/Service.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "server/Crypto.h"
#include "server/Events.h"
#include "server/RemoteConfig.h"
#include "server/Tables.h"

namespace quellora_server {

using nlohmann::json;

namespace {

// dump() throws on text that is not valid UTF-8, so strings put in `body` must be UTF-8.
void jsonBody(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Gives every refusal the same shape, {"error": reason}. As the body is not empty, the error
// handler set in routes leaves it alone.
void refuse(httplib::Response& res, int status, const std::string& reason) {
    jsonBody(res, status, {{"error", reason}});
}

// A prefix test: rfind from position 0 can match only at the start. It decides about the
// cross-origin headers alone; access is checked by authorised in each operator route.
bool isOperatorPath(const std::string& path) { return path.rfind("/admin/", 0) == 0; }

// True when one of the tags of an If-None-Match header names `etag` (weak or not), or it is "*".
bool matchesEtag(const std::string& header, const std::string& etag) {
    // Cuts the header at its commas. For W/"a", "b" the pieces become "a" and "b" once blanks and
    // the weak mark are gone. At the last piece `end` is the header's size, so the next start lies
    // beyond it and the loop ends.
    size_t start = 0;
    while (start <= header.size()) {
        size_t end = header.find(',', start);
        if (end == std::string::npos) end = header.size();
        std::string tag = header.substr(start, end - start);
        const auto first = tag.find_first_not_of(" \t"), last = tag.find_last_not_of(" \t");
        tag = first == std::string::npos ? "" : tag.substr(first, last - first + 1);
        if (tag.rfind("W/", 0) == 0) tag = tag.substr(2);
        if (tag == "*" || tag == etag) return true;
        start = end + 1;
    }
    return false;
}

// Texts for statuses that arrive at the error handler without a body, such as a 404 for a path no
// route matches.
std::string reasonFor(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 404:
            return "not found";
        case 405:
            return "method not allowed";
        case 413:
            return "the body is too large";
        case 414:
            return "the address is too long";
        default:
            return "error " + std::to_string(status);
    }
}

}  // namespace

void LogLine(const std::string& line) {
    // The whole line goes out in one call, so lines from requests running in parallel are not cut
    // into each other.
    std::fprintf(stderr, "quellora-server: %s\n", line.c_str());
    std::fflush(stderr);
}

// routes() runs in the body because it reads options_ and fills http_, which both exist by then.
// The handlers capture `this`, so the object must stay at its address.
Service::Service(Database& db, GeoLookup& geo, ServiceOptions options)
    : db_(db), geo_(geo), options_(std::move(options)) {
    routes();
}

bool Service::Bind(std::string& error) {
    // With port 0 the system picks a free port, and port() tells which. The two bind calls report
    // failure differently, one by a negative number and one by false, so both are brought to a
    // port_ of 0 or less.
    if (options_.port == 0) {
        port_ = http_.bind_to_any_port(options_.host);
    } else {
        port_ = http_.bind_to_port(options_.host, options_.port) ? options_.port : -1;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
        return false;
    }
    return true;
}

// Needs a Bind that returned true, and blocks the calling thread until Stop().
void Service::Run() { http_.listen_after_bind(); }

bool Service::authorised(const httplib::Request& req, httplib::Response& res) {
    // Must come before the comparison: with an empty token, a header of "Bearer " and nothing more
    // would compare empty with empty.
    if (options_.token.empty()) {
        refuse(res, 403, "operator calls are off: the service was started without a token");
        return false;
    }
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    // The scheme must be spelled exactly so, with one space. What follows it is compared whole
    // with the token.
    if (header.rfind(prefix, 0) != 0 || !SameSecret(header.substr(prefix.size()), options_.token)) {
        res.set_header("WWW-Authenticate", "Bearer");
        refuse(res, 401, "a valid operator token is needed (Authorization: Bearer ...)");
        return false;
    }
    return true;
}

// The lock is held for the lookup and for the insert but not for the database read, so a slow read
// does not hold up other requests. Two threads may then load the same hash at once, and both store
// the same content. A hash that is not found is not remembered, so the next request asks the store
// again.
std::optional<std::string> Service::cachedContent(const std::string& hash) {
    {
        std::lock_guard lock(cacheMutex_);
        if (auto it = contentCache_.find(hash); it != contentCache_.end()) return it->second;
    }
    auto content = TableContent(db_, hash);
    if (content) {
        std::lock_guard lock(cacheMutex_);
        contentCache_[hash] = *content;
    }
    return content;
}

void Service::serveTable(const httplib::Request& req, httplib::Response& res, const std::string& name) {
    const auto live = CurrentTables(db_);
    // Without a live release there is no map to take an iterator from, so a default one of the
    // same type fills the gap. It may not be compared, which is why !live is tested first on the
    // next line.
    const auto hash = live ? live->hashes.find(name) : decltype(live->hashes.end()){};
    if (!live || hash == live->hashes.end()) return refuse(res, 404, name + " is not published");
    // The tag is the file's own hash, so a new release that leaves this file unchanged still lets
    // clients keep their copy.
    const std::string etag = "\"" + hash->second + "\"";
    res.set_header("ETag", etag);
    res.set_header("X-Tables-Version", live->version);
    // Always asked again, and cheaply: the answer is a 304 while the file is the same.
    res.set_header("Cache-Control", "no-cache");
    // Decided before the content is loaded, so an unchanged file costs no content read. The
    // headers set above go out with the 304 too.
    if (req.has_header("If-None-Match") && matchesEtag(req.get_header_value("If-None-Match"), etag)) {
        res.status = 304;
        return;
    }
    const auto content = cachedContent(hash->second);
    if (!content) return refuse(res, 500, name + " is missing from the store");
    // The length test comes first because size() - 4 would wrap around for a shorter name.
    res.set_content(*content, name.size() > 4 && name.substr(name.size() - 4) == ".csv" ? "text/csv; charset=utf-8"
                                                                                        : "application/json");
}

void Service::postEvents(const httplib::Request& req, httplib::Response& res) {
    // One error refuses the whole batch before anything is stored.
    const ParsedBatch batch = ParseBatch(req.body, {options_.maxEvents});
    if (!batch.error.empty()) return refuse(res, 400, batch.error);
    // Duplicates are counted in a normal 200 answer, so a client that sends a batch again after
    // losing the reply does not see a failure.
    const StoreResult r = StoreEvents(db_, batch.events, NowMs());
    jsonBody(res, 200, {{"stored", r.stored}, {"duplicates", r.duplicates}});
}

void Service::uploadTables(const httplib::Request& req, httplib::Response& res) {
    std::map<std::string, std::string> files;
    // The key is the form field's name, not the file name sent with it. If a name comes twice, the
    // later content replaces the earlier.
    if (req.is_multipart_form_data()) {
        for (const auto& [field, file] : req.files) files[file.name] = file.content;
    } else {
        // Bad JSON gives a discarded value that fails is_object(), so the sender gets a 400 and
        // not the exception handler's 500.
        const json doc = json::parse(req.body, nullptr, false);
        if (!doc.is_object() || !doc.contains("files") || !doc["files"].is_object())
            return refuse(res, 400, "send the tables as a multipart form, or as {\"files\": {name: content}}");
        for (const auto& [name, content] : doc["files"].items()) {
            if (!content.is_string()) return refuse(res, 400, name + ": the content must be text");
            files[name] = content.get<std::string>();
        }
    }
    if (files.empty()) return refuse(res, 400, "no table was sent");
    const PublishResult r = PublishTables(db_, files);
    LogLine(r.accepted ? (r.alreadyLive ? "upload: version " + r.version + " is already live"
                                        : "upload: version " + r.version + " is live")
                       : "upload refused");
    // A refused upload still gets the full answer, with the findings that explain it; only the
    // status differs.
    jsonBody(res, r.accepted ? 200 : 422,
             {{"accepted", r.accepted},
              {"version", r.version},
              {"already_live", r.alreadyLive},
              {"kept", r.kept},
              {"findings", r.findings}});
}

void Service::routes() {
    // A larger body is turned down with a 413 by the library, and reasonFor supplies its text.
    http_.set_payload_max_length(options_.maxBodyBytes);
    // Small answers go out at once instead of waiting on the peer's delayed acknowledgement.
    http_.set_tcp_nodelay(true);
    http_.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        // A handler that has already explained its error keeps its own body.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        refuse(res, res.status, reasonFor(res.status));
        return httplib::Server::HandlerResponse::Handled;
    }));
    // DbError is caught ahead of std::exception so that a store failure gives 503 and other errors
    // 500. The exception's text goes to the log only; the client gets a fixed sentence.
    http_.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown error";
        bool storage = false;
        try {
            std::rethrow_exception(ep);
        } catch (const DbError& e) {
            what = e.what();
            storage = true;
        } catch (const std::exception& e) {
            what = e.what();
        }
        LogLine(req.method + " " + req.path + ": " + what);
        // The client retries later; what it sent was not stored.
        refuse(res, storage ? 503 : 500, storage ? "the store is unavailable; try again" : "internal error");
    });
    // Pages from other origins (the browser build on a static host) may call the
    // player's side; the operator's side stays for clients that are not browsers.
    http_.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (isOperatorPath(req.path)) return;
        res.set_header("Access-Control-Allow-Origin", "*");
        res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        res.set_header("Access-Control-Allow-Headers", "Content-Type, If-None-Match");
        res.set_header("Access-Control-Expose-Headers", "ETag, X-Tables-Version");
        // Lets a browser reuse a preflight answer for ten minutes instead of asking before each
        // call.
        res.set_header("Access-Control-Max-Age", "600");
    });
    if (options_.accessLog)
        http_.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            // The path alone: no query, no header, so no token or device id reaches the log.
            LogLine(req.method + " " + req.path + " " + std::to_string(res.status));
        });
    if (!options_.staticFolder.empty()) http_.set_mount_point("/", options_.staticFolder);

    // Answers preflights on every path. For an operator path the cross-origin headers are left out
    // above, so the browser stops the call there.
    http_.Options(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    http_.Get("/health", [this](const httplib::Request&, httplib::Response& res) {
        // A lost database makes this throw, so the health check answers 503 and not ok.
        db_.With([](Connection& c) { c.Query("SELECT 1"); });
        jsonBody(res, 200, {{"ok", true}});
    });
    // The pattern admits no slash, and the name is only looked up among the live release's files,
    // never used as a path.
    http_.Get("/tables/([A-Za-z0-9_.]+)",
              [this](const httplib::Request& req, httplib::Response& res) { serveTable(req, res, req.matches[1]); });
    http_.Get("/config", [this](const httplib::Request& req, httplib::Response& res) {
        // A missing device_id reads as the empty text, so all such callers are treated as one
        // device.
        res.set_content(ConfigFor(LoadConfig(db_), req.get_param_value("device_id")), "application/json");
    });
    http_.Get("/geo", [this](const httplib::Request& req, httplib::Response& res) {
        const auto answer = geo_.Lookup(req.remote_addr);
        if (!answer) return jsonBody(res, 404, {{"status", "fail"}, {"message", "the address is not in the database"}});
        res.set_content(GeoLookup::AnswerJson(*answer), "application/json");
    });
    http_.Post("/events", [this](const httplib::Request& req, httplib::Response& res) { postEvents(req, res); });

    http_.Post("/admin/tables", [this](const httplib::Request& req, httplib::Response& res) {
        if (authorised(req, res)) uploadTables(req, res);
    });
    http_.Get("/admin/tables", [this](const httplib::Request& req, httplib::Response& res) {
        if (!authorised(req, res)) return;
        // Starts as an array so that having no releases gives [] and not null.
        json list = json::array();
        for (const auto& r : ListReleases(db_))
            list.push_back({{"version", r.version},
                            {"released_ms", r.releasedMs},
                            {"rolled_back", r.rolledBack},
                            {"files", r.files}});
        jsonBody(res, 200, {{"releases", list}});
    });
    http_.Post("/admin/rollback", [this](const httplib::Request& req, httplib::Response& res) {
        if (!authorised(req, res)) return;
        const RollbackResult r = RollbackTables(db_);
        LogLine("rollback: " + r.message);
        // 409 says that no rollback was done, with the reason in the message.
        jsonBody(res, r.done ? 200 : 409, {{"done", r.done}, {"version", r.version}, {"message", r.message}});
    });
    http_.Get("/admin/config", [this](const httplib::Request& req, httplib::Response& res) {
        if (authorised(req, res)) res.set_content(LoadConfig(db_), "application/json");
    });
    http_.Put("/admin/config", [this](const httplib::Request& req, httplib::Response& res) {
        if (!authorised(req, res)) return;
        // The document is checked before it is stored, so a refused one leaves the current config
        // in force.
        if (const std::string why = SaveConfig(db_, req.body); !why.empty()) return refuse(res, 422, why);
        LogLine("remote config updated");
        jsonBody(res, 200, {{"ok", true}});
    });
}

}  // namespace quellora_server
