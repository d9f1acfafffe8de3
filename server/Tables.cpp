/*
 * Keeps the published tables in three database tables: file contents by hash, versions with a
 * manifest of file name to hash, and a log of releases. The live version is the release with the
 * highest seq that is not rolled back, so publishing adds a row and rolling back marks one. A
 * publish fills the files not handed in from the live version, runs the checker over the full set
 * in a temporary folder, and writes to the database only once that passes.
 */
#include "server/Tables.h"

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/TableChecker.h"
#include "data/TablesVersion.h"
#include "engine/io/Files.h"
#include "server/Crypto.h"
#include "server/Events.h"

namespace quellora_server {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A private folder for the checker to read the files from, removed with it.
class CheckFolder {
public:
    CheckFolder() {
        std::string pattern = (fs::temp_directory_path() / "quellora-publish-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer. On failure path_ stays
        // empty, which the publish tests for.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~CheckFolder() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    CheckFolder(const CheckFolder&) = delete;  // removes its folder once
    CheckFolder& operator=(const CheckFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::map<std::string, std::string> manifestOf(const std::string& text) {
    std::map<std::string, std::string> out;
    // With exceptions off, bad JSON gives a discarded value that is not an object, so the result
    // is an empty map.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_object())
        for (auto& [name, hash] : doc.items())
            if (hash.is_string()) out[name] = hash.get<std::string>();
    return out;
}

std::optional<std::string> optionalOf(const std::map<std::string, std::string>& files, const std::string& name) {
    const auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
}

}  // namespace

// An unreadable file sets `error` but the loop goes on, so the map can hold files while `error` is
// set: callers must test `error`, not the map.
std::map<std::string, std::string> ReadTablesFolder(const std::string& folder, std::string& error) {
    std::map<std::string, std::string> files;
    for (const auto& name : TableFileNames()) {
        const std::string path = (fs::path(folder) / name).string();
        if (!fs::is_regular_file(path)) continue;
        if (auto text = engine::Files::ReadAllText(path))
            files[name] = std::move(*text);
        else
            error = "cannot read " + path;
    }
    if (files.empty() && error.empty())
        error = folder + " holds none of stage_data.csv, virus_data.csv, gameplay_testing_config.json";
    return files;
}

std::optional<LiveTables> CurrentTables(Database& db) {
    const auto rows = db.With([](Connection& c) {
        return c.Query(
            "SELECT r.version, v.manifest FROM releases r JOIN table_versions v ON v.version = r.version "
            "WHERE r.rolled_back = 0 ORDER BY r.seq DESC LIMIT 1");
    });
    if (rows.empty()) return std::nullopt;
    return LiveTables{rows[0][0], manifestOf(rows[0][1])};
}

// An unknown hash and content that does not decode from hex both give nullopt.
std::optional<std::string> TableContent(Database& db, const std::string& hash) {
    const auto rows =
        db.With([&](Connection& c) { return c.Query("SELECT content_hex FROM table_files WHERE hash = ?", {hash}); });
    std::string bytes;
    if (rows.empty() || !FromHex(rows[0][0], bytes)) return std::nullopt;
    return bytes;
}

PublishResult PublishTables(Database& db, const std::map<std::string, std::string>& given) {
    PublishResult result;
    std::map<std::string, std::string> files;
    for (const auto& [name, content] : given) {
        if (std::find(TableFileNames().begin(), TableFileNames().end(), name) == TableFileNames().end()) {
            result.findings = name + ": not a table the game downloads\n";
            return result;
        }
        files[name] = content;
    }
    // What is checked and versioned below is the merged set, so a new stage file is judged
    // together with the live files it will be served with.
    const auto live = CurrentTables(db);
    if (live)
        for (const auto& [name, hash] : live->hashes)
            if (!files.count(name))
                if (auto content = TableContent(db, hash)) {
                    files[name] = std::move(*content);
                    result.kept.push_back(name);
                }

    // The checker reads files, as the game does: give it a private copy of each.
    CheckFolder folder;
    if (folder.path().empty()) {
        result.findings = "cannot make a folder to check the tables in\n";
        return result;
    }
    std::map<std::string, std::string> paths;
    for (const auto& [name, content] : files) {
        paths[name] = (fs::path(folder.path()) / name).string();
        if (!engine::Files::WriteAllText(paths[name], content)) {
            result.findings = "cannot write " + paths[name] + "\n";
            return result;
        }
    }
    auto issues = Quellora::CheckTables({optionalOf(paths, "stage_data.csv"), optionalOf(paths, "virus_data.csv"),
                                         optionalOf(paths, "gameplay_testing_config.json")});
    // Cuts the temporary folder off the source, so the report names just the file.
    for (auto& issue : issues) issue.source = fs::path(issue.source).filename().string();
    result.findings = Quellora::FormatReport(issues);
    if (Quellora::TablesNeedWork(issues)) return result;

    result.accepted = true;
    result.version = Quellora::TablesVersion({optionalOf(files, "stage_data.csv"), optionalOf(files, "virus_data.csv"),
                                              optionalOf(files, "gameplay_testing_config.json")});
    json manifest = json::object();
    for (const auto& [name, content] : files) manifest[name] = Sha256Hex(content);
    // Taken once, so a new version and its release carry the same time.
    const long long now = NowMs();
    result.alreadyLive = db.Transaction([&](Connection& c) {
        const auto current = c.Query("SELECT version FROM releases WHERE rolled_back = 0 ORDER BY seq DESC LIMIT 1");
        // Publishing the live version again adds no release; a second row for it would make the
        // next rollback go from that version to itself.
        if (!current.empty() && current[0][0] == result.version) return true;
        // A file unchanged between versions has the same hash and shares one row.
        for (const auto& [name, content] : files)
            c.Execute("INSERT INTO table_files (hash, content_hex) VALUES (?, ?) ON CONFLICT (hash) DO NOTHING",
                      {manifest[name].get<std::string>(), ToHex(content)});
        // A version can return: after A, B, A the row for A is already there and keeps its first
        // created_ms, while the release below is new.
        c.Execute(
            "INSERT INTO table_versions (version, manifest, created_ms) VALUES (?, ?, ?) "
            "ON CONFLICT (version) DO NOTHING",
            {result.version, manifest.dump(), std::to_string(now)});
        // The switch: the game sees the new files from the next request on, all three at once.
        c.Execute("INSERT INTO releases (version, released_ms) VALUES (?, ?)", {result.version, std::to_string(now)});
        return false;
    });
    return result;
}

// Takes the two newest releases still standing. With seq 1 A, 2 B, 3 C, the first call marks 3 and
// B is live, the second marks 2 and A is live, and the third finds a single row and refuses,
// returning A as the version.
RollbackResult RollbackTables(Database& db) {
    return db.Transaction([](Connection& c) {
        const auto rows = c.Query("SELECT seq, version FROM releases WHERE rolled_back = 0 ORDER BY seq DESC LIMIT 2");
        if (rows.size() < 2)
            return RollbackResult{false, rows.empty() ? "" : rows[0][1],
                                  rows.empty() ? "nothing is published" : "there is no earlier version to go back to"};
        c.Execute("UPDATE releases SET rolled_back = 1 WHERE seq = ?", {rows[0][0]});
        return RollbackResult{true, rows[1][1], "rolled back from " + rows[0][1] + " to " + rows[1][1]};
    });
}

// Gives one entry per release, not per version: a version released twice is listed twice, and
// rolled back ones stay in the list.
std::vector<ReleaseInfo> ListReleases(Database& db) {
    const auto rows = db.With([](Connection& c) {
        return c.Query(
            "SELECT r.version, r.released_ms, r.rolled_back, v.manifest FROM releases r "
            "JOIN table_versions v ON v.version = r.version ORDER BY r.seq DESC");
    });
    std::vector<ReleaseInfo> out;
    for (const auto& r : rows) {
        ReleaseInfo info{r[0], std::stoll(r[1]), r[2] != "0", {}};
        for (const auto& [name, hash] : manifestOf(r[3])) info.files.push_back(name);
        out.push_back(std::move(info));
    }
    return out;
}

}  // namespace quellora_server
