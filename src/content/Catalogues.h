#pragma once
// The catalogues the scenes hand to the data helpers: skins, backdrops, the
// virus kinds' name pictures, and the sound entries.
#include <vector>

#include "audio/AudioSettings.h"
#include "data/BackgroundSpriteHelper.h"
#include "data/SkinData.h"
#include "data/VirusDataHelper.h"

namespace Quellora::content {

// Skin ids of the character (the skeleton has one skin per id, named by the id).
inline constexpr int kFirstSkinId = 1;
inline constexpr int kLastSkinId = 10;
// Backdrops cycle with the stage number (stage id modulo the count).
inline constexpr int kBackgroundCount = 5;

std::vector<SkinData> SkinCatalogue();
std::vector<BackgroundData> BackgroundCatalogue();
engine::SpriteRef DefaultBackgroundSprite();
// Name pictures of the virus kinds 1..11, shown when a kind is cut.
std::vector<VirusNameSpriteMappingData> VirusNameSprites();

}  // namespace Quellora::content
