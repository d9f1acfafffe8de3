#pragma once
// The HTTP face of the service: what the game calls (tables, remote config,
// country, events) and what the operator calls with the token (upload, rollback,
// config). One process; every request is answered from the database, so any
// number of these can stand in front of one PostgreSQL.
#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/Database.h"
#include "server/Geo.h"

namespace quellora_server {

struct ServiceOptions {
    std::string host = "127.0.0.1";
    int port = 8080;           // 0: any free port
    std::string staticFolder;  // served at "/" when set (the browser build)
    std::string token;         // the operator's; empty turns the operator's calls off
    size_t maxBodyBytes = 1 << 20;
    size_t maxEvents = 1000;
    bool accessLog = false;
};

class Service {
public:
    Service(Database& db, GeoLookup& geo, ServiceOptions options);
    // False when the address cannot be had; `error` says why.
    bool Bind(std::string& error);
    int port() const { return port_; }
    // Serves until Stop() (from another thread or a signal).
    void Run();
    void Stop() { http_.stop(); }

private:
    void routes();
    bool authorised(const httplib::Request& req, httplib::Response& res);
    void serveTable(const httplib::Request& req, httplib::Response& res, const std::string& name);
    void postEvents(const httplib::Request& req, httplib::Response& res);
    void uploadTables(const httplib::Request& req, httplib::Response& res);
    std::optional<std::string> cachedContent(const std::string& hash);

    Database& db_;
    GeoLookup& geo_;
    ServiceOptions options_;
    httplib::Server http_;
    int port_ = 0;
    std::map<std::string, std::string> contentCache_;  // by hash: a file's content never changes
    std::mutex cacheMutex_;
};

// One line to the operator's log (standard error).
void LogLine(const std::string& line);

}  // namespace quellora_server
