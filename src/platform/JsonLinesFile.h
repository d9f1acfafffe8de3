#pragma once
// An append-only file of one JSON object a line: how the desktop kits record
// the events a phone would send to a back-end. Safe to use from any thread.
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class JsonLinesFile {
public:
    explicit JsonLinesFile(std::string path) : path_(std::move(path)) {}

    // Adds "time" (UTC, ISO 8601) unless the record has one. False (and a log line) when the file can't be written.
    bool Append(nlohmann::json record);
    const std::string& path() const { return path_; }

private:
    std::mutex mutex_;
    std::string path_;
};

}  // namespace platform
