// The drawings' manifest, read alike wherever they are rasterised (librsvg on the desktop, the
// browser's own engine in a page).
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/io/LogEscape.h"
#include "engine/render/SvgArt.h"

namespace engine {

namespace {

using nlohmann::json;

// 2 gives (2, 2), [3, 4] gives (3, 4), and {"width": 3, "height": 4} gives the same. `out` is
// written only on success.
bool readPair(const json& j, Vector2& out) {
    if (j.is_number()) {
        out = {j.get<float>(), j.get<float>()};
        return true;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        out = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }
    if (j.is_object()) {
        // The final json() makes the whole expression a temporary copy, kept alive by the
        // reference. A missing member thus reads as null and fails the number test.
        const json& x = j.contains("x") ? j["x"] : j.contains("width") ? j["width"] : json();
        const json& y = j.contains("y") ? j["y"] : j.contains("height") ? j["height"] : json();
        if (x.is_number() && y.is_number()) {
            out = {x.get<float>(), y.get<float>()};
            return true;
        }
    }
    return false;
}

// The first name present wins, even if its value has the wrong type. The pointer leads into `j`,
// which must outlive it.
const json* field(const json& j, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (j.contains(n)) return &j[n];
    return nullptr;
}

// A drawing must sit inside the art folder: no absolute paths, no way up.
bool safeRelative(const std::string& file) {
    const std::filesystem::path p(file);
    if (file.empty() || p.is_absolute() || p.has_root_name()) return false;
    // Whole path parts are compared, so a name such as "a..b.svg" is allowed.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

bool readEntry(const json& j, std::string key, ArtEntry& out) {
    if (!j.is_object()) return false;
    // A key inside the entry overrides the one passed in; entries of an array arrive with an empty
    // key and must bring their own.
    if (const json* k = field(j, {"key", "name"}); k && k->is_string()) key = k->get<std::string>();
    const json* f = field(j, {"file", "svg", "path"});
    if (key.empty() || !f || !f->is_string()) return false;
    out.key = key;
    out.file = f->get<std::string>();
    if (!safeRelative(out.file)) {
        Log::Error("Art: '" + EscapeForLog(key) + "' names a file outside the art folder: " + EscapeForLog(out.file));
        return false;
    }
    // An absent size keeps the default of ArtEntry, but one that is malformed or not positive
    // rejects the entire entry.
    if (const json* s = field(j, {"size", "worldSize", "world_size"}))
        if (!readPair(*s, out.size) || out.size.x <= 0 || out.size.y <= 0) return false;
    if (const json* p = field(j, {"pivot"}))
        if (!readPair(*p, out.pivot)) return false;
    return true;
}

}  // namespace

std::vector<ArtEntry> ReadArtManifest(const std::string& path) {
    std::vector<ArtEntry> out;
    // A file that can't be read gives the same empty list as a manifest without drawings.
    const std::optional<std::string> text = Files::ReadAllText(path);
    if (!text) return out;
    json root = ParseJson(*text, path);
    if (root.is_discarded()) {
        Log::Error("Art: " + EscapeForLog(path) + " is not valid JSON");
        return out;
    }
    auto take = [&](const json& j, const std::string& key) {
        ArtEntry e;
        if (readEntry(j, key, e))
            out.push_back(e);
        else
            Log::Error("Art: skipped a bad manifest entry " + EscapeForLog(key.empty() ? j.dump().substr(0, 80) : key));
    };
    // The list may be the root array, or an array or object under one of these names; in an
    // object, each member's name serves as the key.
    const json* list = root.is_array() ? &root : field(root, {"drawings", "sprites", "entries", "art", "items"});
    if (list && list->is_array()) {
        for (const json& j : *list) take(j, "");
    } else if (list && list->is_object()) {
        for (auto it = list->begin(); it != list->end(); ++it) take(it.value(), it.key());
    } else if (root.is_object()) {
        // Without such a list the root itself maps keys to drawings. Members that are not objects,
        // such as a version number, are passed over without an error.
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.value().is_object()) take(it.value(), it.key());
    }
    return out;
}

// Recognises a texture whose size is known but whose pixels are still empty. The ending is matched
// in lower case only and needs a name before it.
bool IsUndrawnSvg(const Texture& texture) {
    const std::string& n = texture.name;
    return texture.rgba.empty() && texture.width > 0 && texture.height > 0 && n.size() > 4 &&
           n.compare(n.size() - 4, 4, ".svg") == 0;
}

}  // namespace engine
