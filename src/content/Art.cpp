/*
 * Keeps one map of named handles for each asset type, all behind a single mutex, and makes an
 * entry the first time its name is asked for. LoadArt later fills the same sprite handles in
 * place, so a scene that already holds one gets the picture without asking again. A material
 * shares the texture of the sprite with its name, whichever of the two comes first.
 */
#include "content/Art.h"

#include <algorithm>

#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/LibcCompat.h"
#include "engine/desktop/Desktop.h"
#include "engine/render/SvgArt.h"

namespace Quellora::content {

namespace {
std::mutex& artMutex() {
    static std::mutex m;
    return m;
}

// One separate map for each asset type, so a sprite and a material may share a name. Callers must
// hold artMutex while they use it.
template <class T>
std::map<std::string, std::shared_ptr<T>>& table() {
    static std::map<std::string, std::shared_ptr<T>> t;
    return t;
}

// The lock is held while `make` runs, and the mutex is not recursive: a `make` that called
// ArtSprite or another function of this kind would deadlock.
template <class T, class Make>
std::shared_ptr<T> named(const std::string& name, Make make) {
    std::lock_guard lock(artMutex());
    auto& slot = table<T>()[name];
    if (!slot) slot = make();
    return slot;
}
}  // namespace

engine::SpriteRef ArtSprite(const std::string& name) {
    return named<engine::Sprite>(name, [&] {
        auto s = std::make_shared<engine::Sprite>();
        s->name = name;
        return s;
    });
}

std::vector<std::string> ArtSpriteNames() {
    std::lock_guard lock(artMutex());
    std::vector<std::string> names;
    for (const auto& [name, sprite] : table<engine::Sprite>()) names.push_back(name);
    return names;
}

engine::MaterialRef ArtMaterial(const std::string& name, engine::Color color) {
    return named<engine::Material>(name, [&] {
        auto m = std::make_shared<engine::Material>();
        m->name = name;
        m->color = color;
        // A material named like a drawing draws with that drawing (a trail's strip); the lock is held.
        const auto& sprites = table<engine::Sprite>();
        // Covers a material made after its drawing was loaded; LoadArt covers the one made before.
        if (auto it = sprites.find(name); it != sprites.end()) m->texture = it->second->texture;
        return m;
    });
}

engine::AudioClipRef ArtClip(const std::string& name, float lengthSeconds) {
    return named<engine::AudioClip>(name, [&] {
        auto c = std::make_shared<engine::AudioClip>();
        c->name = name;
        c->length = lengthSeconds;
        return c;
    });
}

engine::AudioMixerGroupRef ArtMixer(const std::string& name) {
    return named<engine::AudioMixerGroup>(name, [&] {
        auto g = std::make_shared<engine::AudioMixerGroup>();
        g->name = name;
        return g;
    });
}

int LoadArt(const std::string& dir, float pixelsPerUnit) {
    // hardware_concurrency may return 0 when the count is unknown, which gives 2 here; the call
    // below caps the number, so 16 cores use 8 threads.
    const int threads = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    int filled = 0;
    // What was drawn on an earlier start is read back from the engine's cache folder.
    const engine::Engine* eng = engine::Engine::currentOrNull();
    const std::string cache =
        eng && !eng->options().temporaryCachePath.empty() ? eng->options().temporaryCachePath + "/art" : std::string();
    // Drawn by the window's backend when first shown: only the drawings the play uses cost memory.
    for (auto& art : engine::desktop::RasterizeArtFolder(dir, pixelsPerUnit, std::min(threads, 8),
                                                         engine::ArtPixels::OnFirstUse, cache)) {
        engine::SpriteRef sprite = ArtSprite(art.entry.key);
        sprite->texture = art.texture;
        sprite->pixelsPerUnit = art.pixelsPerUnit;
        sprite->pivot = art.entry.pivot;
        {
            // Taken only now, since ArtSprite above locks the same mutex itself.
            std::lock_guard lock(artMutex());
            auto& materials = table<engine::Material>();
            if (auto it = materials.find(art.entry.key); it != materials.end()) it->second->texture = art.texture;
        }
        ++filled;
    }
    // The rasterising threads leave their scratch memory behind; hand it back.
    malloc_trim(0);
    return filled;
}

}  // namespace Quellora::content
