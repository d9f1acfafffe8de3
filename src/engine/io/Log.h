#pragma once
// The engine log: info and error lines, to stderr and to any attached sink.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    static void Info(const std::string& message);
    static void Error(const std::string& message);
    static void Write(LogLevel level, const std::string& message);

    using Sink = std::function<void(const LogEntry&)>;
    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Whether lines also go to stderr (tests switch it off to keep output short).
    static void SetEchoToStderr(bool echo);
};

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
