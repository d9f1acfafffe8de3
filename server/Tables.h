#pragma once
// Published table versions: checked with the game's own rules, stored by content
// hash, switched live in one transaction, and rolled back to the one before.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/Database.h"

namespace quellora_server {

// The files the game downloads, under the names its storage address expects.
inline const std::vector<std::string>& TableFileNames() {
    static const std::vector<std::string> names = {"stage_data.csv", "virus_data.csv", "gameplay_testing_config.json"};
    return names;
}

struct LiveTables {
    std::string version;
    std::map<std::string, std::string> hashes;  // file name -> SHA-256 of its content
};

struct PublishResult {
    bool accepted = false;
    bool alreadyLive = false;
    std::string version;
    std::string findings;           // the checker's report, one finding a line
    std::vector<std::string> kept;  // files not handed in, carried over from the live version
};

// `given`: file name -> content. Files not given stay as the live version has them.
// Refused on any finding above a note; nothing is stored then.
PublishResult PublishTables(Database& db, const std::map<std::string, std::string>& given);

// The three files of a folder that are there; `error` says why when none is.
std::map<std::string, std::string> ReadTablesFolder(const std::string& folder, std::string& error);

std::optional<LiveTables> CurrentTables(Database& db);
// The content of a stored file by its hash.
std::optional<std::string> TableContent(Database& db, const std::string& hash);

struct RollbackResult {
    bool done = false;
    std::string version;  // live after the call
    std::string message;
};
RollbackResult RollbackTables(Database& db);

struct ReleaseInfo {
    std::string version;
    long long releasedMs = 0;
    bool rolledBack = false;
    std::vector<std::string> files;
};
// Newest first.
std::vector<ReleaseInfo> ListReleases(Database& db);

}  // namespace quellora_server
