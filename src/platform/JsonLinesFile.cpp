#include "platform/JsonLinesFile.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/io/Files.h"
#include "engine/io/Log.h"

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
    const bool ok = engine::Files::AppendText(path_, line);
    if (!ok) engine::Log::Error("Analytics: \"" + path_ + "\" could not be written");
    return ok;
}

}  // namespace platform
