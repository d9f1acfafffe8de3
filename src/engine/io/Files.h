#pragma once
// Whole-file text access on the local file system.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Files {
public:
    // None when the file is missing or unreadable.
    static std::optional<std::string> ReadAllText(const std::string& path);
    // Writes a temporary file beside `path` and renames it over `path`, so a crash
    // mid-write leaves the previous file whole. False (and a log line) on failure.
    static bool WriteAllText(const std::string& path, const std::string& text);
    // True for an existing regular file.
    static bool Exists(const std::string& path);
    // Lines as the platform's line reader gives them: a line ends at "\n", "\r"
    // or "\r\n"; a final break makes no empty last line; a UTF-8 byte-order mark
    // is dropped. None when unreadable.
    static std::optional<std::vector<std::string>> ReadLines(const std::string& path);
    static std::string Combine(const std::string& a, const std::string& b);
    // Splits text the way ReadLines splits a file.
    static std::vector<std::string> SplitLines(const std::string& text);

    // Test seam: when set, called between writing the temporary file and the
    // rename; returning false makes the write fail there (as a crash would).
    static inline std::function<bool(const std::string& tempPath)> beforeRenameHook;
};

}  // namespace engine
