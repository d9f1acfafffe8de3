/*
 * Looks names up in a built-in table that ends at an entry with a null file name, and returns
 * copies of the contents.
 */
#include "engine/io/Resources.h"

#include <cstring>

#include "engine/io/BuiltinResources.h"

namespace engine {

std::optional<std::string> Resources::LoadText(const std::string& name) {
    // An exact file name wins over a stem match.
    for (const BuiltinResource* r = kBuiltinResources; r->fileName; ++r)
        if (name == r->fileName) return std::string(r->data, r->size);
    for (const BuiltinResource* r = kBuiltinResources; r->fileName; ++r) {
        const std::string file = r->fileName;
        const auto dot = file.rfind('.');
        // The stem ends at the last dot: "a.b" finds "a.b.csv" but "a" does not. The first match
        // in table order wins.
        if (dot != std::string::npos && file.compare(0, dot, name) == 0 && dot == name.size())
            return std::string(r->data, r->size);
    }
    return std::nullopt;
}

std::vector<std::string> Resources::Names() {
    std::vector<std::string> out;
    for (const BuiltinResource* r = kBuiltinResources; r->fileName; ++r) out.emplace_back(r->fileName);
    return out;
}

}  // namespace engine
