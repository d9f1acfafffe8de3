#include "platform/JsonLinesFile.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"

namespace platform {

namespace {
std::string utcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}
}  // namespace

bool JsonLinesFile::Append(nlohmann::json record) {
    if (!record.contains("time")) record["time"] = utcNow();
    // Invalid UTF-8 in a parameter is replaced rather than losing the line.
    const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);
    auto fail = [&](const std::string& why) {
        engine::Log::Error("Analytics: \"" + engine::EscapeForLog(path_) + "\" could not be written (" + why + ")");
        return false;
    };
    if (line.size() > maxBytes_ / 4 * 3) return fail("the line alone is larger than the file may grow");
    // A link, a pipe or a folder at the name is not ours to add to.
    const std::optional<uintmax_t> size = engine::Files::RegularFileSize(path_);
    if (!size) return fail("not a regular file");
    if (*size + line.size() > maxBytes_) return trimAndAppend(line) || fail("it could not be cut down to its bound");
    return engine::Files::AppendText(path_, line) || fail("not a regular file, or no room");
}

bool JsonLinesFile::trimAndAppend(const std::string& line) {
    const engine::Files::ReadResult read = engine::Files::Read(path_);
    if (!read.ok()) return false;
    const std::string& text = read.text;
    // Whole lines from the front, until three quarters of the bound are left with the new one.
    const size_t keep = maxBytes_ / 4 * 3;
    size_t from = 0;
    int dropped = 0;
    while (from < text.size() && text.size() - from + line.size() > keep) {
        const size_t end = text.find('\n', from);
        from = end == std::string::npos ? text.size() : end + 1;
        ++dropped;
    }
    if (!engine::Files::WriteAllText(path_, text.substr(from) + line)) return false;
    engine::Log::Info("Analytics: \"" + engine::EscapeForLog(path_) + "\" reached its " + std::to_string(maxBytes_) +
                      " bytes; its " + std::to_string(dropped) + " oldest line(s) were dropped");
    return true;
}

}  // namespace platform
