/*
 * Builds the skin, backdrop and virus-name lists afresh on each call, walking fixed id ranges and
 * forming each art name from the id.
 */
#include "content/Catalogues.h"

#include <string>

#include "content/Art.h"
#include "content/Templates.h"

namespace Quellora::content {

namespace {
// Trail tints of the skins, in skin order; the echo pictures follow the same order.
constexpr unsigned kSkinTints[] = {0xFFFFFF, 0x5EC8FF, 0xFF6B6B, 0x7CFF7A, 0xFFD54F,
                                   0xC77DFF, 0xFF9F43, 0x48E5C2, 0xFF5CC8, 0xB0BEC5};
}  // namespace

std::vector<SkinData> SkinCatalogue() {
    std::vector<SkinData> list;
    for (int id = kFirstSkinId; id <= kLastSkinId; ++id) {
        SkinData s;
        s.skinId = id;
        s.skinName = std::to_string(id);
        // Tints are indexed from the first id: skin 3 takes entry 2, 0xFF6B6B. A last id above 10
        // needs another tint, or this reads past the array.
        s.cutterMaterial =
            ArtMaterial("blade_trail_" + std::to_string(id), engine::Color::Hex(kSkinTints[id - kFirstSkinId]));
        s.echoSprite = ArtSprite("blade_echo_" + std::to_string(id));
        list.push_back(std::move(s));
    }
    return list;
}

std::vector<BackgroundData> BackgroundCatalogue() {
    std::vector<BackgroundData> list;
    // Ids start at 0, unlike skins, to match the remainders 0 to 4.
    for (int id = 0; id < kBackgroundCount; ++id) list.push_back({id, ArtSprite("background_" + std::to_string(id))});
    return list;
}

// Kept out of the catalogue, since it has no id.
engine::SpriteRef DefaultBackgroundSprite() { return ArtSprite("background_default"); }

std::vector<VirusNameSpriteMappingData> VirusNameSprites() {
    std::vector<VirusNameSpriteMappingData> list;
    // The last kind is included.
    for (int id = kFirstVirusKind; id <= kLastVirusKind; ++id)
        list.push_back({id, ArtSprite("virus_name_" + std::to_string(id))});
    return list;
}

}  // namespace Quellora::content
