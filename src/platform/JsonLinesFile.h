#pragma once
// An append-only file of one JSON object a line: how the desktop kits record
// the events a phone would send to a back-end. Safe to use from any thread.
// The file stays within its bound: past it, the oldest lines go (one log line
// says how many), down to three quarters of it.
#include <cstddef>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class JsonLinesFile {
public:
    static constexpr size_t kMaxBytes = 1 << 20;

    explicit JsonLinesFile(std::string path, size_t maxBytes = kMaxBytes)
        : path_(std::move(path)), maxBytes_(maxBytes) {}

    // Adds "time" (UTC, ISO 8601) unless the record has one. Appends only to a regular file,
    // never through a link. False (and a log line) when the file can't be written.
    bool Append(nlohmann::json record);
    const std::string& path() const { return path_; }

private:
    bool trimAndAppend(const std::string& line);

    std::mutex mutex_;
    std::string path_;
    size_t maxBytes_;
};

}  // namespace platform
