// The SVG drawings drawn by the browser's own SVG engine at whatever size they are shown at.
// The page decodes every drawing of its data file as an image while the game starts
// (page/pre.js); drawing one is then a canvas draw and a read of its pixels.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/io/Log.h"
#include "engine/render/SvgArt.h"

// The page's side: page/library.js.
extern "C" {
int quellora_svg_size(const char* path, int* width, int* height);
int quellora_svg_draw(const char* path, int width, int height, unsigned char* out);
int quellora_svg_pending(const char* path);
int quellora_svg_known(const char* path);
}

namespace engine {

// Nothing to keep: the browser draws a drawing faster than a cached copy would load.
void SetArtCache(const std::string&, uintmax_t) {}

bool IsSvgPending(const std::string& path) { return quellora_svg_pending(path.c_str()) != 0; }

TextureRef RasterizeSvg(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto tex = std::make_shared<Texture>();
    tex->name = path;
    tex->width = width;
    tex->height = height;
    tex->rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!quellora_svg_draw(path.c_str(), width, height, tex->rgba.data())) {
        Log::Error("Art: can't draw " + path + " (the page did not decode it)");
        return nullptr;
    }
    return tex;
}

std::vector<RasterizedArt> RasterizeArtFolder(const std::string& dir, float pixelsPerUnit, int, ArtPixels when) {
    std::vector<RasterizedArt> done;
    for (const ArtEntry& e : ReadArtManifest((std::filesystem::path(dir) / "manifest.json").string())) {
        const std::string file = (std::filesystem::path(dir) / e.file).string();
        // Not in the page's data file: left out, as a drawing that can't be read is on the desktop.
        // One that is there but will not decode stays blank, and the page says so.
        if (!quellora_svg_known(file.c_str())) {
            Log::Error("Art: can't read " + file);
            continue;
        }
        Vector2 size = e.size;
        if (size.x <= 0 || size.y <= 0) {
            // The drawing's own size, once decoded (a manifest gives sizes where it matters).
            int naturalWidth = 0, naturalHeight = 0;
            quellora_svg_size(file.c_str(), &naturalWidth, &naturalHeight);
            size = {static_cast<float>(naturalWidth) / 100, static_cast<float>(naturalHeight) / 100};
            if (size.x <= 0 || size.y <= 0) size = {1, 1};
        }
        const int w = std::max(1, static_cast<int>(std::lround(size.x * pixelsPerUnit)));
        const int h = std::max(1, static_cast<int>(std::lround(size.y * pixelsPerUnit)));
        RasterizedArt art;
        art.entry = e;
        art.entry.size = size;
        if (when == ArtPixels::Now) {
            art.texture = RasterizeSvg(file, w, h);
            if (!art.texture) continue;
        } else {
            auto tex = std::make_shared<Texture>();
            tex->name = file;
            tex->width = w;
            tex->height = h;
            art.texture = tex;
        }
        art.pixelsPerUnit = static_cast<float>(w) / size.x;
        done.push_back(std::move(art));
    }
    return done;
}

}  // namespace engine
