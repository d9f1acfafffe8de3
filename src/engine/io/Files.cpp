#include "engine/io/Files.h"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/Log.h"

namespace engine {

namespace fs = std::filesystem;

std::optional<std::string> Files::ReadAllText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool Files::WriteAllText(const std::string& path, const std::string& text) {
    static std::atomic<unsigned> counter{0};
    // Same folder as the target, so the rename never crosses file systems.
    const std::string temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            Log::Error("Cannot write file " + path);
            return false;
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(temp, ec);
            Log::Error("Cannot write file " + path);
            return false;
        }
    }
    // Make the bytes durable before the rename makes them the file.
    if (const int fd = ::open(temp.c_str(), O_RDONLY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (beforeRenameHook && !beforeRenameHook(temp)) {
        // What a crash before the rename leaves: the temp file, the old file untouched.
        Log::Error("Cannot write file " + path);
        return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        Log::Error("Cannot write file " + path);
        return false;
    }
    return true;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::vector<std::string> Files::SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    bool pending = false;  // text since the last break
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(cur);
            cur.clear();
            pending = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur.push_back(c);
            pending = true;
        }
    }
    if (pending) lines.push_back(cur);
    return lines;
}

std::optional<std::vector<std::string>> Files::ReadLines(const std::string& path) {
    auto text = ReadAllText(path);
    if (!text) return std::nullopt;
    // A UTF-8 byte-order mark is not part of the first line.
    if (text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
    return SplitLines(*text);
}

std::string Files::Combine(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    return (fs::path(a) / b).string();
}

}  // namespace engine
