/*
 * Finds the country of an IP address with libloc and formats the answer as JSON. The constructor
 * opens the database and records a problem instead of throwing, so a GeoLookup without a database
 * still exists and can still answer for local addresses. Lookup settles local addresses first and
 * asks the database about the others. One mutex guards each lookup from start to end.
 */
#include "server/Geo.h"

#include <arpa/inet.h>
// libloc's headers declare no C linkage of their own.
extern "C" {
#include <libloc/country.h>
#include <libloc/database.h>
#include <libloc/libloc.h>
#include <libloc/network.h>
}

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

namespace quellora_server {

namespace {

// Tried in this order, and only when no path was given; the first that opens is used.
const char* const kSystemDatabases[] = {"/var/lib/location/database.db", "/usr/share/libloc-location/location.db"};

bool localV4(const unsigned char* a) {
    // The masks keep the network bits of the second byte: 172.16 to 172.31 match because 31 & 0xf0
    // is 16, while 32 & 0xf0 is 32. In the same way 100.64 to 100.127 match.
    return a[0] == 127 || a[0] == 10 || a[0] == 0 || (a[0] == 172 && (a[1] & 0xf0) == 16) ||
           (a[0] == 192 && a[1] == 168) || (a[0] == 169 && a[1] == 254) || (a[0] == 100 && (a[1] & 0xc0) == 64);
}

}  // namespace

bool IsLocalAddress(const std::string& address) {
    unsigned char a[16];
    if (inet_pton(AF_INET, address.c_str(), a) == 1) return localV4(a);
    // Text that is no address at all counts as not local, so Lookup goes on to the database with
    // it.
    if (inet_pton(AF_INET6, address.c_str(), a) != 1) return false;
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(a, mapped, 12) == 0) return localV4(a + 12);
    static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // Besides ::1, the masks match fc00::/7 (unique local) and fe80::/10 (link-local).
    return std::memcmp(a, loopback, 16) == 0 || (a[0] & 0xfe) == 0xfc || (a[0] == 0xfe && (a[1] & 0xc0) == 0x80);
}

GeoLookup::GeoLookup(const std::string& databasePath, std::string localCountry)
    : localCountry_(std::move(localCountry)) {
    std::string path = databasePath;
    if (path.empty())
        for (const char* p : kSystemDatabases)
            if (std::FILE* f = std::fopen(p, "r")) {
                std::fclose(f);
                path = p;
                break;
            }
    if (path.empty()) {
        problem_ = "no location database (install libloc-database, or give --geo-db)";
        return;
    }
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        problem_ = "cannot open the location database " + path;
        return;
    }
    if (loc_new(&ctx_) != 0 || loc_database_new(ctx_, &db_, f) != 0) {
        // Keeps Ready() false and the destructor away from a database that was not made; a context
        // that was made stays in ctx_ and is released there.
        db_ = nullptr;
        problem_ = "cannot read the location database " + path;
    }
    std::fclose(f);
}

GeoLookup::~GeoLookup() {
    // The database was made from the context, so it is released first.
    if (db_) loc_database_unref(db_);
    if (ctx_) loc_unref(ctx_);
}

// Needs a non-null db_ and the mutex already held by the caller; it takes no lock, since locking
// mutex_ twice in one thread is not allowed. An unknown code gives the empty text.
std::string GeoLookup::countryName(const std::string& code) {
    struct loc_country* country = nullptr;
    if (loc_database_get_country(db_, &country, code.c_str()) != 0 || !country) return "";
    const char* name = loc_country_get_name(country);
    std::string out = name ? name : "";
    loc_country_unref(country);
    return out;
}

std::optional<GeoAnswer> GeoLookup::Lookup(const std::string& address) {
    std::lock_guard lock(mutex_);
    if (IsLocalAddress(address)) {
        if (localCountry_.empty()) return std::nullopt;
        return GeoAnswer{localCountry_, db_ ? countryName(localCountry_) : ""};
    }
    if (!db_) return std::nullopt;
    struct loc_network* network = nullptr;
    if (loc_database_lookup_from_string(db_, address.c_str(), &network) != 0 || !network) return std::nullopt;
    const char* code = loc_network_get_country_code(network);
    // The code is copied into the answer before the network that supplied it is released.
    GeoAnswer answer{code ? code : "", ""};
    loc_network_unref(network);
    if (answer.countryCode.empty()) return std::nullopt;
    answer.country = countryName(answer.countryCode);
    return answer;
}

std::string GeoLookup::AnswerJson(const GeoAnswer& a) {
    // Only the two country fields carry data; the others are fixed at empty text or 0.
    return nlohmann::json{{"status", "success"},
                          {"country", a.country},
                          {"countryCode", a.countryCode},
                          {"regionName", ""},
                          {"city", ""},
                          {"zip", ""},
                          {"lat", 0},
                          {"lon", 0}}
        .dump();
}

}  // namespace quellora_server
