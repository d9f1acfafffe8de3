#include "platform/DesktopShareSheet.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>

#include "engine/io/Files.h"
#include "engine/io/Log.h"

extern char** environ;

namespace platform {

namespace fs = std::filesystem;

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
    fs::create_directories(dir, ec);
    // The last share only: what an earlier one left goes first.
    for (auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    std::string firstCopy;
    for (const std::string& file : files) {
        // Kept under its own file name only, so a name can't lead out of the folder.
        const fs::path name = fs::path(file).filename();
        if (name.empty() || name == "." || name == "..") continue;
        const fs::path copy = dir / name;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            engine::Log::Error("Share: \"" + file + "\" could not be copied: " + ec.message());
            return false;
        }
        if (firstCopy.empty()) firstCopy = fs::absolute(copy, ec).string();
    }
    if (!engine::Files::WriteAllText((dir / "subject.txt").string(), subject) ||
        !engine::Files::WriteAllText((dir / "text.txt").string(), text))
        return false;
    if (!firstCopy.empty() && opener_) return opener_(firstCopy);
    return true;
}

}  // namespace platform
