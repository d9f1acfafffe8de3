#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "engine/io/Log.h"

namespace engine {

// Collects every log line written while it lives; tests read it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;  // owns a sink registration
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    // Lines at the given level whose text equals `message` exactly.
    int count(LogLevel level, const std::string& message) const;
    // Lines (any level) that contain `fragment`.
    int countContaining(const std::string& fragment) const;
    bool contains(const std::string& fragment) const { return countContaining(fragment) > 0; }
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    int id_;
};

}  // namespace engine
