/*
 * Sends each log line to stderr, unless the echo is off, and then to the attached sinks in the
 * order they were added.
 */
#include "engine/io/Log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace engine {

namespace {
struct Registry {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    std::atomic<bool> echo{true};
};
// Built on first use, so logging also works from static initialisers in other files.
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

void Log::Info(const std::string& message) { Write(LogLevel::Info, message); }
void Log::Error(const std::string& message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, const std::string& message) {
    auto& r = registry();
    if (r.echo) std::fprintf(stderr, "%s %s\n", level == LogLevel::Error ? "[error]" : "[info] ", message.c_str());
    // The sinks are copied under the lock but called outside it, so a sink may itself log or
    // remove a sink without a deadlock. One removed meanwhile can still get this line.
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(r.mutex);
        for (auto& [id, s] : r.sinks) sinks.push_back(s);
    }
    const LogEntry entry{level, message};
    for (auto& s : sinks) s(entry);
}

int Log::AddSink(Sink sink) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    const int id = r.nextId++;
    r.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.sinks.erase(id);
}

void Log::SetEchoToStderr(bool echo) { registry().echo = echo; }

}  // namespace engine
