#pragma once
// The country of a caller's address, from the IP-location database that libloc reads.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct loc_ctx;
struct loc_database;

namespace quellora_server {

struct GeoAnswer {
    std::string countryCode;
    std::string country;  // the name, when the database has one
};

// Loopback, private, shared and link-local addresses: no database knows where they are.
bool IsLocalAddress(const std::string& address);

class GeoLookup {
public:
    // `databasePath` empty: the system's copy (libloc-database). `localCountry`
    // answers for local addresses; empty leaves them unanswered.
    GeoLookup(const std::string& databasePath, std::string localCountry);
    ~GeoLookup();
    GeoLookup(const GeoLookup&) = delete;  // owns the database handle
    GeoLookup& operator=(const GeoLookup&) = delete;

    bool Ready() const { return db_ != nullptr; }
    // Why the database is not there, when it is not.
    const std::string& Problem() const { return problem_; }
    std::optional<GeoAnswer> Lookup(const std::string& address);

    // The Part's JSON answer for a country.
    static std::string AnswerJson(const GeoAnswer& answer);

private:
    std::string countryName(const std::string& code);

    ::loc_ctx* ctx_ = nullptr;
    ::loc_database* db_ = nullptr;
    std::string localCountry_;
    std::string problem_;
    std::mutex mutex_;  // libloc's objects are not shared between threads
};

}  // namespace quellora_server
