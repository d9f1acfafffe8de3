/*
 * Turns the running binary's own folder into paths for data and modules, testing the place beside
 * the binary first and the installed one second, so the first wins when both exist.
 */
#include "engine/desktop/InstallLayout.h"

#include <filesystem>

namespace engine::desktop {

namespace fs = std::filesystem;

std::string ProgramFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

namespace {
// The first of the two places that exists.
std::string firstOf(const fs::path& beside, const fs::path& installed) {
    // With an error_code, a place that cannot be checked counts as absent instead of throwing.
    std::error_code ec;
    if (fs::exists(beside, ec)) return beside.string();
    if (fs::exists(installed, ec)) return installed.string();
    return {};
}
}  // namespace

std::string FindDataPath(const std::string& programFolder, const std::string& relative) {
    if (programFolder.empty()) return {};
    const fs::path dir(programFolder);
    // From /opt/g/bin this tries /opt/g/bin/share/quellora, then /opt/g/share/quellora.
    return firstOf(dir / "share/quellora" / relative, dir.parent_path() / "share/quellora" / relative);
}

std::string FindModulePath(const std::string& programFolder, const std::string& name) {
    const fs::path beside = fs::path(programFolder) / name;
    const std::string found = firstOf(beside, fs::path(programFolder).parent_path() / "lib/quellora" / name);
    return found.empty() ? beside.string() : found;
}

}  // namespace engine::desktop
