#pragma once
// The engine log: info and error lines, to stderr and to any attached sink.
#include <functional>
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

}  // namespace engine

// Tests read the log through the capture: it comes with the log.
#include "engine/io/LogCapture.h"
