#pragma once
// Art kept as SVG drawings: a manifest names each drawing (key, file, world
// size, pivot); at start-up each is rasterised with librsvg at the window's
// pixel density, several at a time.
//
// manifest.json: {"sprites": [{"key": "virus_1", "file": "virus_1.svg",
//                              "size": [1.0, 1.0], "pivot": [0.5, 0.5]}, ...]}
// (also accepted: a bare array, or an object of key -> entry; "size" may be one
// number for a square; without it the drawing's own size at 100 px a unit.)
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace engine {

struct ArtEntry {
    std::string key, file;
    Vector2 size{0, 0};  // world units; 0: from the drawing
    Vector2 pivot{0.5f, 0.5f};
};

// Entries of a manifest; bad entries are logged and skipped, a file that can't be read gives none.
std::vector<ArtEntry> ReadArtManifest(const std::string& path);

// The drawing at width x height pixels, straight-alpha RGBA; none (and a log line) when it can't be drawn.
// With an art cache set, a drawing drawn before at this size is read from there instead.
TextureRef RasterizeSvg(const std::string& path, int width, int height);

// Drawings drawn once are kept in `dir` (made when missing), keyed by the file's contents
// and the size drawn at, so the next start reads pixels instead of drawing them; a drawing
// whose file changes gets a new key. Empty: no cache (the default). A folder grown past
// `maxBytes` loses its oldest files down to half of it (a 1080 x 1920 window that has shown
// every drawing keeps about 100 MB there).
void SetArtCache(const std::string& dir, uintmax_t maxBytes = 160ull << 20);

// A picture still to be drawn: its size and its drawing's file (as its name), no pixels yet.
// A backend draws it when it is first shown and keeps only the GPU copy.
bool IsUndrawnSvg(const Texture& texture);
// Whether the drawing at `path` cannot be drawn yet but soon can: in a page the browser decodes
// the drawings while the game starts. A backend then shows nothing of it and asks again in a
// later frame. Never on the desktop.
bool IsSvgPending(const std::string& path);

enum class ArtPixels {
    Now,         // every drawing rasterised here
    OnFirstUse,  // sized and checked here, drawn by the backend when first shown
};

struct RasterizedArt {
    ArtEntry entry;
    TextureRef texture;
    float pixelsPerUnit = 100;
};

// Every entry of `dir`/manifest.json at `pixelsPerUnit`, on up to `threads` threads; failures
// (drawings that can't be read, or with `Now`, drawn) are left out.
std::vector<RasterizedArt> RasterizeArtFolder(const std::string& dir, float pixelsPerUnit, int threads,
                                              ArtPixels when = ArtPixels::Now);

}  // namespace engine
