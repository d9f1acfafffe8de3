#include "platform/DesktopShareSheet.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"

extern char** environ;

namespace platform {

namespace fs = std::filesystem;

namespace {
// What the last share wrote, one name a line: the next share removes those and nothing else.
constexpr const char* kListName = ".last-share";

bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name != kListName && name.find('/') == std::string::npos;
}
}  // namespace

bool OpenWithSystemViewer(const std::string& path) {
    // Only our own files, named absolutely, so the path can never read as an option.
    if (path.empty() || path.front() != '/') return false;
#ifdef __EMSCRIPTEN__
    // A page starts no programs (it shares through the browser instead).
    engine::Log::Error("Share: no system viewer in the browser");
    return false;
#else
    std::string program = "xdg-open";
    std::string file = path;
    char* argv[] = {program.data(), file.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        engine::Log::Error("Share: the system viewer could not be started");
        return false;
    }
    // Reaped off the main thread: the viewer may stay open for long.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

DesktopShareSheet::DesktopShareSheet(std::string dataFolder, FileOpener opener)
    : dataFolder_(std::move(dataFolder)), opener_(std::move(opener)) {}

void DesktopShareSheet::AddFile(const std::string& path, const std::string&) { files_.push_back(path); }

std::string DesktopShareSheet::folder() const { return engine::Files::Combine(dataFolder_, "share"); }

bool DesktopShareSheet::Share() {
    const std::vector<std::string> files = std::move(files_);
    const std::string subject = std::move(subject_), text = std::move(text_);
    files_.clear();
    subject_.clear();
    text_.clear();

    const fs::path dir = folder();
    std::error_code ec;
    fs::create_directories(fs::path(dataFolder_), ec);
    ::mkdir(dir.c_str(), 0755);
    // Only a folder of the game's own: a link planted there would lead the writes (and the
    // clearing below) into some other folder.
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        engine::Log::Error("Share: \"" + engine::EscapeForLog(dir.string()) +
                           "\" is not a folder of the game's own; nothing is shared");
        return false;
    }
    // The last share only: what the earlier one wrote goes first, and nothing else there.
    const fs::path list = dir / kListName;
    for (const std::string& name : engine::Files::SplitLines(engine::Files::ReadAllText(list.string()).value_or(""))) {
        if (!plainName(name)) continue;
        struct stat old {};
        if (::lstat((dir / name).c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::unlink((dir / name).c_str());
    }
    std::string written = "subject.txt\ntext.txt\n";
    std::string firstCopy;
    for (const std::string& file : files) {
        // Kept under its own file name only, so a name can't lead out of the folder.
        const std::string name = fs::path(file).filename().string();
        if (!plainName(name)) continue;
        const fs::path copy = dir / name;
        const engine::Files::ReadResult read = engine::Files::Read(file);
        if (!read.ok()) {
            engine::Log::Error("Share: \"" + engine::EscapeForLog(file) + "\" could not be read: " + read.why());
            return false;
        }
        // As every whole file is written: never through a link found at the name.
        if (!engine::Files::WriteAllText(copy.string(), read.text)) return false;
        written += name + "\n";
        if (firstCopy.empty()) firstCopy = fs::absolute(copy, ec).string();
    }
    if (!engine::Files::WriteAllText(list.string(), written) ||
        !engine::Files::WriteAllText((dir / "subject.txt").string(), subject) ||
        !engine::Files::WriteAllText((dir / "text.txt").string(), text))
        return false;
    if (!firstCopy.empty() && opener_) return opener_(firstCopy);
    return true;
}

}  // namespace platform
