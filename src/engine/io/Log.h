#pragma once
// The engine log: info and error lines, to stderr, to any attached sink, and
// to the log file once one is open.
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

    // From now on every line also goes, after its local time, to `dir`/quellora.log (the
    // folder is made, for this user only, when missing), which starts with `header`. A file
    // grown past `maxBytes` becomes quellora.log.1, the older ones move up to quellora.log.<keep>
    // and the oldest goes, so the log never holds much more than (keep + 1) x maxBytes.
    // False, with a line on stderr, when the file can't be opened.
    static bool OpenFile(const std::string& dir, const std::string& header = {}, long maxBytes = 1L << 20,
                         int keep = 3);
    static void CloseFile();
    // The file lines go to; empty when none is open.
    static std::string FilePath();
    // $XDG_STATE_HOME/quellora, else ~/.local/state/quellora; empty when neither is known.
    static std::string DefaultFolder();
    // A run ending on an error: "quellora: <message>" on stderr, one line for the player, the
    // same as an error line in the log file, then where that file is when one is open.
    static void EndOnError(const std::string& message);
};

}  // namespace engine

// Tests read the log through the capture: it comes with the log.
#include "engine/io/LogCapture.h"
