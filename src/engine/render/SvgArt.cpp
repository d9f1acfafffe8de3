/*
 * Turns SVG drawings into straight-alpha RGBA textures with librsvg and Cairo, and keeps the
 * finished pixels on disk when a cache folder is set. A single drawing is first looked up under
 * its content key and pixel size, and is drawn and written back only on a miss. A whole folder is
 * worked through by several threads that take manifest entries from a shared counter, each filling
 * its own slot of the result. The threads share the cache folder and keys behind one mutex, so
 * SetArtCache has to come before the drawing that should profit from it.
 */
#include "engine/render/SvgArt.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"
#include "engine/render/ArtCache.h"

namespace engine {

namespace {

// The art cache: its folder and the content key of every drawing file looked at.
struct ArtCache {
    std::mutex mutex;
    std::string dir;
    // Worked out once per path and kept until SetArtCache clears the map, so the file is hashed
    // only at its first look-up.
    std::unordered_map<std::string, std::string> keys;  // drawing file -> key
};
ArtCache& cache() {
    static ArtCache c;
    return c;
}

// The file's contents as a key (FNV-1a and the length); empty when it can't be read.
std::string contentKey(const std::string& path) {
    const Files::ReadResult read = Files::Read(path);
    if (!read.ok()) return {};
    const std::string& bytes = read.text;
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    // The longest key takes 16 hex digits, a dash, 20 digits of length and the closing zero: 38 of
    // the 40 bytes.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx-%zu", static_cast<unsigned long long>(h), bytes.size());
    return buf;
}

// The cache folder and the file's key; empty when there is no cache.
std::pair<std::string, std::string> cacheKey(const std::string& path) {
    ArtCache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        if (c.dir.empty()) return {};
        if (auto it = c.keys.find(path); it != c.keys.end()) return {c.dir, it->second};
    }
    // Hashed without the lock, so threads reading different drawings don't wait for each other.
    // Two threads may hash the same file at once; the second just stores its key over the first.
    // The folder is checked again afterwards because SetArtCache may have run in between, and a
    // failed read is not remembered, so the next call tries again.
    std::string key = contentKey(path);
    std::lock_guard lock(c.mutex);
    if (key.empty() || c.dir.empty()) return {};
    c.keys[path] = key;
    return {c.dir, key};
}

std::string cachedPixelsFile(const std::string& path, int width, int height) {
    const auto [dir, key] = cacheKey(path);
    if (key.empty()) return {};
    return dir + "/" + key + "-" + std::to_string(width) + "x" + std::to_string(height) + ".rgba";
}

// A drawing already read without fault (its contents unchanged since) need not be read again to check it.
std::string checkedMark(const std::string& path) {
    const auto [dir, key] = cacheKey(path);
    // No size in the name, unlike the pixel files: whether a drawing can be read doesn't depend on
    // the size it is drawn at.
    return key.empty() ? std::string() : dir + "/" + key + ".ok";
}

}  // namespace

void SetArtCache(const std::string& dir, uintmax_t maxBytes) {
    ArtCache& c = cache();
    std::lock_guard lock(c.mutex);
    // Cleared before anything can fail, so each early return below leaves the cache switched off
    // rather than pointing at the former folder.
    c.keys.clear();
    c.dir.clear();
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) return;
    c.dir = dir;
    // Drawings edited and windows of other densities leave pictures nobody reads again:
    // past a bound the oldest go.
    art_cache::Prune(dir, maxBytes);
}

TextureRef RasterizeSvg(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const std::string cached = cachedPixelsFile(path, width, height);
    if (!cached.empty())
        if (TextureRef tex = art_cache::Read(cached, path, width, height)) return tex;
    GError* err = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &err);
    if (!handle) {
        Log::Error("Art: can't read " + EscapeForLog(path) + (err ? ": " + EscapeForLog(err->message) : ""));
        if (err) g_error_free(err);
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    cairo_destroy(cr);
    // Cairo may still hold drawing back; the flush has to come before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    TextureRef tex;
    if (ok) {
        tex = std::make_shared<Texture>();
        tex->name = path;
        tex->width = width;
        tex->height = height;
        tex->rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Bytes from one row to the next, which may be more than width * 4, so rows are found by
        // it and not by the width.
        const int stride = cairo_image_surface_get_stride(surface);
        // Cairo keeps premultiplied native-endian ARGB; the renderer blends straight RGBA.
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            unsigned char* o = &tex->rgba[static_cast<size_t>(y) * static_cast<size_t>(width) * 4];
            for (int x = 0; x < width; ++x, o += 4) {
                const uint32_t p = row[x];
                const unsigned a = p >> 24;
                // Undoes the premultiplying, rounded to nearest: a channel of 64 under alpha 128
                // gives (64 * 255 + 64) / 128 = 128. Alpha 0 gives 0 instead of dividing by zero,
                // and the cap keeps a channel above its alpha from wrapping round in the byte.
                auto un = [a](unsigned c) {
                    return static_cast<unsigned char>(a ? std::min(255u, (c * 255 + a / 2) / a) : 0);
                };
                o[0] = un((p >> 16) & 255);
                o[1] = un((p >> 8) & 255);
                o[2] = un(p & 255);
                o[3] = static_cast<unsigned char>(a);
            }
        }
    } else {
        Log::Error("Art: can't draw " + EscapeForLog(path) + (err ? ": " + EscapeForLog(err->message) : ""));
    }
    if (err) g_error_free(err);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    // Written only after a successful drawing, so a failure leaves no pixel file behind and is
    // tried afresh next time.
    if (tex && !cached.empty()) art_cache::Write(cached, *tex);
    return tex;
}

bool IsSvgPending(const std::string&) { return false; }

std::vector<RasterizedArt> RasterizeArtFolder(const std::string& dir, float pixelsPerUnit, int threads,
                                              ArtPixels when) {
    const std::vector<ArtEntry> entries = ReadArtManifest((std::filesystem::path(dir) / "manifest.json").string());
    // Full length from the start: each thread writes only the elements whose index it drew, so no
    // lock is needed and the manifest's order is kept.
    std::vector<RasterizedArt> done(entries.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < entries.size(); i = next++) {
            const ArtEntry& e = entries[i];
            const std::string file = (std::filesystem::path(dir) / e.file).string();
            Vector2 size = e.size;
            // Read even when the size is known if it is drawn later, so a broken drawing is left out
            // here; unless these very contents were read without fault before.
            const std::string mark = when == ArtPixels::OnFirstUse ? checkedMark(file) : std::string();
            const bool checked = !mark.empty() && art_cache::HasMark(mark);
            // With Now the mark is empty, and the file is opened here only to find a missing size;
            // RasterizeSvg reports a broken one itself.
            if ((when == ArtPixels::OnFirstUse && !checked) || size.x <= 0 || size.y <= 0) {
                GError* err = nullptr;
                RsvgHandle* h = rsvg_handle_new_from_file(file.c_str(), &err);
                if (!h) {
                    Log::Error("Art: can't read " + EscapeForLog(file) +
                               (err ? ": " + EscapeForLog(err->message) : ""));
                    if (err) g_error_free(err);
                    // The slot keeps its null texture, which is what gets it removed at the end.
                    continue;
                }
                if (size.x <= 0 || size.y <= 0) {
                    double w = 0, hgt = 0;
                    if (rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt))
                        size = {static_cast<float>(w / 100), static_cast<float>(hgt / 100)};
                    // Also keeps the division by size.x below from meeting a zero.
                    if (size.x <= 0 || size.y <= 0) size = {1, 1};
                }
                g_object_unref(h);
                if (!mark.empty() && !checked) art_cache::MakeMark(mark);
            }
            const int w = std::max(1, static_cast<int>(std::lround(size.x * pixelsPerUnit)));
            const int h = std::max(1, static_cast<int>(std::lround(size.y * pixelsPerUnit)));
            done[i].entry = e;
            done[i].entry.size = size;
            if (when == ArtPixels::Now) {
                done[i].texture = RasterizeSvg(file, w, h);
            } else {
                auto tex = std::make_shared<Texture>();
                tex->name = file;
                tex->width = w;
                tex->height = h;
                done[i].texture = tex;
            }
            // Taken from the rounded width, so the picture keeps its exact world width: 1.5 units
            // at 75 pixels a unit is 112.5, drawn as 113, which gives 75.33 here.
            done[i].pixelsPerUnit = static_cast<float>(w) / size.x;
        }
    };
    // At least one and no more than there are entries: 8 threads for 3 drawings become 3. The
    // caller works too, so only n - 1 are started.
    const int n = std::clamp(threads, 1, std::max<int>(1, static_cast<int>(entries.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < n; ++t) pool.emplace_back(work);
    work();
    // All workers must be finished before the list is compacted, since they write into it by
    // index.
    for (auto& t : pool) t.join();
    std::erase_if(done, [](const RasterizedArt& a) { return !a.texture; });
    return done;
}

}  // namespace engine
