// Files written under an overlaid folder live in this process's memory, above
// what the disk held, until the folder's last handle goes.
#include "engine/io/FileOverlay.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

struct Folder {
    std::string prefix;  // normalised, ending in '/'
    Files::Overlay kind;
    std::map<std::string, std::optional<std::string>> files;  // none: removed from view
};

struct Registry {
    std::mutex mutex;
    std::vector<Folder*> folders;  // innermost last
    std::atomic<size_t> count{0};
};

Registry& registry() {
    static Registry r;
    return r;
}

std::string normalised(const std::string& path) { return fs::path(path).lexically_normal().string(); }

// The last registered folder holding `path`; the registry's lock is held.
Folder* folderOf(Registry& r, const std::string& path) {
    const std::string p = normalised(path);
    for (auto it = r.folders.rbegin(); it != r.folders.rend(); ++it)
        if (p.size() > (*it)->prefix.size() && p.compare(0, (*it)->prefix.size(), (*it)->prefix) == 0) return *it;
    return nullptr;
}

}  // namespace

std::shared_ptr<void> Files::OverlayFolder(const std::string& folder, Overlay kind) {
    auto* f = new Folder{normalised(folder), kind, {}};
    if (f->prefix.empty() || f->prefix.back() != '/') f->prefix += '/';
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        r.folders.push_back(f);
        r.count = r.folders.size();
    }
    return std::shared_ptr<void>(f, [](void* raw) {
        auto* gone = static_cast<Folder*>(raw);
        Registry& reg = registry();
        {
            std::lock_guard lock(reg.mutex);
            reg.folders.erase(std::remove(reg.folders.begin(), reg.folders.end(), gone), reg.folders.end());
            reg.count = reg.folders.size();
        }
        delete gone;
    });
}

namespace overlay {

Entry Find(const std::string& path) {
    Registry& r = registry();
    Entry e;
    if (r.count == 0) return e;
    std::lock_guard lock(r.mutex);
    Folder* f = folderOf(r, path);
    if (!f) return e;
    e.overlaid = true;
    auto it = f->files.find(normalised(path));
    if (it != f->files.end()) {
        e.known = true;
        e.text = it->second;
    } else if (f->kind == Files::Overlay::Discard) {
        e.known = true;  // what was written is gone; what the disk held too, as far as readers go
    }
    return e;
}

bool Put(const std::string& path, std::optional<std::string> text) {
    Registry& r = registry();
    if (r.count == 0) return false;
    std::lock_guard lock(r.mutex);
    Folder* f = folderOf(r, path);
    if (!f) return false;
    if (f->kind == Files::Overlay::Memory) f->files[normalised(path)] = std::move(text);
    return true;
}

}  // namespace overlay

}  // namespace engine
