/*
 * Registers a log sink on construction and copies each entry it receives into a vector until
 * destruction. The sink and the queries take the same mutex, so a test can read while another
 * thread logs.
 */
#include "engine/io/LogCapture.h"

namespace engine {

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](const LogEntry& e) {
        std::lock_guard lock(mutex_);
        entries_.push_back(e);
    });
}

// The body runs before the members are destroyed, so the sink goes while the mutex and vector it
// uses still exist.
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

int LogCapture::count(LogLevel level, const std::string& message) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : entries_) n += (e.level == level && e.message == message);
    return n;
}

int LogCapture::countContaining(const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : entries_) n += e.message.find(fragment) != std::string::npos;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
