/*
 * Sends each message to standard error, to an optional log file that rotates by size, and to
 * registered sinks. One registry holds all the state under two locks, one for the sinks and one
 * for the file, and they are not held together. Lines reach the file only between OpenFile and
 * CloseFile. EndOnError takes its own way, straight to standard error and the file, past the
 * sinks.
 */
#include "engine/io/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>

namespace engine {

namespace {

// The mutex guards the other fields; rotate and writeLine expect the caller to hold it.
struct LogFile {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string path;
    long bytes = 0, maxBytes = 0;
    int keep = 0;
};

// This mutex covers only sinks and nextId; the two flags are atomic and the file has its own lock.
struct Registry {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    std::atomic<bool> echo{true};
    // Checked without the lock on every line: most runs (tests, headless) open no file.
    std::atomic<bool> fileOpen{false};
    LogFile log;
};
Registry& registry() {
    static Registry r;
    return r;
}

const char* tag(LogLevel level) { return level == LogLevel::Error ? "[error]" : "[info] "; }

std::string localTime(bool withZone) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    // n counts what is written so far, so each piece starts over the previous terminator: 19
    // characters, then 4 for the milliseconds, then the zone.
    size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    n += static_cast<size_t>(std::snprintf(text + n, sizeof text - n, ".%03d", ms));
    if (withZone) std::strftime(text + n, sizeof text - n, " %z", &tm);
    return text;
}

// Opened for appending only, by this user only.
std::FILE* openAppend(const std::string& path, long& size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Counting what earlier runs left makes the size limit apply to the file, not to this run.
    size = ::fstat(fd, &st) == 0 ? static_cast<long>(st.st_size) : 0;
    std::FILE* f = ::fdopen(fd, "a");
    // When fdopen fails, the descriptor is still ours to close.
    if (!f) ::close(fd);
    return f;
}

// Moves quellora.log to .1, .1 to .2 and so on, dropping the one past `keep`, and starts afresh.
void rotate(LogFile& log) {
    std::fclose(log.file);
    log.file = nullptr;
    const std::string& p = log.path;
    std::remove((p + "." + std::to_string(log.keep)).c_str());
    // Goes from the highest number down, or a rename would overwrite a file not yet moved. With
    // keep = 3, .3 is removed, .2 becomes .3 and .1 becomes .2; with keep = 0 the log itself is
    // deleted.
    for (int i = log.keep - 1; i >= 1; --i)
        std::rename((p + "." + std::to_string(i)).c_str(), (p + "." + std::to_string(i + 1)).c_str());
    if (log.keep > 0)
        std::rename(p.c_str(), (p + ".1").c_str());
    else
        std::remove(p.c_str());
    log.file = openAppend(p, log.bytes);
}

void writeLine(LogFile& log, const std::string& line) {
    if (!log.file) return;
    const long size = static_cast<long>(line.size());
    // With a limit of 100 and 90 bytes written, a line of 20 rotates first and a line of 10 still
    // fits. An empty file takes a line of any length, as rotating would gain nothing.
    if (log.bytes > 0 && log.bytes + size > log.maxBytes) rotate(log);
    // rotate leaves no file when reopening fails.
    if (!log.file) return;
    std::fwrite(line.data(), 1, line.size(), log.file);
    // Each line reaches the file at once: the last ones before a crash are the ones that matter.
    std::fflush(log.file);
    log.bytes += size;
}

}  // namespace

void Log::Info(const std::string& message) { Write(LogLevel::Info, message); }
void Log::Error(const std::string& message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, const std::string& message) {
    auto& r = registry();
    if (r.echo) std::fprintf(stderr, "%s %s\n", tag(level), message.c_str());
    if (r.fileOpen) {
        const std::string line = localTime(false) + " " + tag(level) + " " + message + "\n";
        // The file may have been closed since the flag was read, so writeLine checks again under
        // the lock.
        std::lock_guard lock(r.log.mutex);
        writeLine(r.log, line);
    }
    // Sinks are copied under the lock and called after its release, so a sink may log or add and
    // remove sinks without a deadlock. One removed meanwhile can still get this entry, and a sink
    // that logs on every entry would recurse without end.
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

bool Log::OpenFile(const std::string& dir, const std::string& header, long maxBytes, int keep) {
    // Must come before the lock below: CloseFile takes the same mutex, which is not recursive.
    CloseFile();
    namespace fs = std::filesystem;
    std::error_code ec;
    // Rights are set only when this call made the folder; an existing one keeps its own.
    if (fs::create_directories(dir, ec)) fs::permissions(dir, fs::perms::owner_all, ec);
    const std::string path = (fs::path(dir) / "quellora.log").string();
    auto& r = registry();
    std::lock_guard lock(r.log.mutex);
    LogFile& log = r.log;
    log.path = path;
    log.maxBytes = std::max(1L, maxBytes);
    log.keep = std::max(0, keep);
    log.file = openAppend(path, log.bytes);
    if (!log.file) {
        std::fprintf(stderr, "[error] Log: can't write %s (%s); the log goes to standard error only\n", path.c_str(),
                     std::strerror(errno));
        log.path.clear();
        return false;
    }
    // A file already full from earlier runs is rotated now, so the header opens the new one.
    if (log.bytes >= log.maxBytes) rotate(log);
    // A blank line between runs that share the file.
    writeLine(log, std::string(log.bytes > 0 ? "\n" : "") + localTime(true) + " " +
                       (header.empty() ? std::string("log opened") : header) + "\n");
    r.fileOpen = log.file != nullptr;
    return r.fileOpen;
}

void Log::CloseFile() {
    auto& r = registry();
    std::lock_guard lock(r.log.mutex);
    r.fileOpen = false;
    if (r.log.file) std::fclose(r.log.file);
    r.log.file = nullptr;
    r.log.path.clear();
}

std::string Log::FilePath() {
    auto& r = registry();
    std::lock_guard lock(r.log.mutex);
    return r.log.file ? r.log.path : std::string();
}

void Log::EndOnError(const std::string& message) {
    // Written whatever the echo setting. The method only reports; it does not end the process
    // itself.
    std::fprintf(stderr, "quellora: %s\n", message.c_str());
    auto& r = registry();
    std::lock_guard lock(r.log.mutex);
    if (!r.log.file) return;
    writeLine(r.log, localTime(false) + " " + tag(LogLevel::Error) + " " + message + "\n");
    std::fprintf(stderr, "quellora: the log is in %s\n", r.log.path.c_str());
    std::fflush(stderr);
}

std::string Log::DefaultFolder() {
    // A relative value is no valid XDG folder and is passed over.
    if (const char* v = std::getenv("XDG_STATE_HOME"); v && *v == '/') return std::string(v) + "/quellora";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/state/quellora";
    // With neither variable usable the result is empty, which callers must check for.
    return {};
}

}  // namespace engine
