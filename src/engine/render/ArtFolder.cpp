/*
 * Tests a folder step by step, from its existence to a readable manifest, and returns the first
 * obstacle as a sentence.
 */
#include "engine/render/ArtFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/io/Files.h"

namespace engine {

namespace fs = std::filesystem;

std::string ArtFolderProblem(const std::string& dir) {
    std::error_code ec;
    const fs::file_status st = fs::status(dir, ec);
    if (!fs::exists(st)) return "the art folder " + dir + " does not exist";
    if (!fs::is_directory(st)) return dir + " is not a folder of drawings";
    // Opening the listing is itself the test of readability; the entries are not looked at.
    fs::directory_iterator list(dir, ec);
    if (ec) return "the art folder " + dir + " can't be read (" + ec.message() + ")";
    const std::string manifest = (fs::path(dir) / "manifest.json").string();
    const Files::ReadResult read = Files::Read(manifest);
    if (read.status == Files::ReadResult::Status::Missing)
        return "the art folder " + dir + " has no manifest.json naming its drawings";
    // A failure that carries no error number is worded as an input/output error.
    if (!read.ok()) return manifest + " can't be read (" + std::strerror(read.error ? read.error : EIO) + ")";
    return {};
}

}  // namespace engine
