#pragma once
// The folders whose writes stay in memory (Files::OverlayFolder). Only Files uses this.
#include <optional>
#include <string>

#include "engine/io/Files.h"

namespace engine::overlay {

// What an overlaid folder holds for one path: nothing known (ask the disk), a
// text, or a file removed from view.
struct Entry {
    bool overlaid = false;  // the path lies in an overlaid folder
    bool known = false;     // the overlay has its own answer
    std::optional<std::string> text;
};

Entry Find(const std::string& path);
// Sets what readers see at `path` (none: no file); a discarding folder keeps
// nothing. False when the path lies in no overlaid folder: the caller uses the disk.
bool Put(const std::string& path, std::optional<std::string> text);

}  // namespace engine::overlay
