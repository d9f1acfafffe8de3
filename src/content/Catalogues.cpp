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
        s.cutterMaterial =
            ArtMaterial("blade_trail_" + std::to_string(id), engine::Color::Hex(kSkinTints[id - kFirstSkinId]));
        s.echoSprite = ArtSprite("blade_echo_" + std::to_string(id));
        list.push_back(std::move(s));
    }
    return list;
}

std::vector<BackgroundData> BackgroundCatalogue() {
    std::vector<BackgroundData> list;
    for (int id = 0; id < kBackgroundCount; ++id) list.push_back({id, ArtSprite("background_" + std::to_string(id))});
    return list;
}

engine::SpriteRef DefaultBackgroundSprite() { return ArtSprite("background_default"); }

std::vector<VirusNameSpriteMappingData> VirusNameSprites() {
    std::vector<VirusNameSpriteMappingData> list;
    for (int id = kFirstVirusKind; id <= kLastVirusKind; ++id)
        list.push_back({id, ArtSprite("virus_name_" + std::to_string(id))});
    return list;
}

AudioSettingsRef MakeAudioSettings() {
    auto s = std::make_shared<AudioSettings>();
    const auto music = ArtMixer("Music");
    const auto effects = ArtMixer("Effects");
    auto entry = [&](const std::string& clip, float length, float volume, const engine::AudioMixerGroupRef& out) {
        return AudioContent{ArtClip(clip, length), volume, out};
    };
    s->BGM = entry("bgm_default", 96, 0.6f, music);
    s->BGM_VietNam = entry("bgm_lantern", 88, 0.6f, music);
    s->BGM_Global = entry("bgm_global", 104, 0.6f, music);
    s->combo = entry("combo", 0.6f, 1, effects);
    s->super_combo = entry("super_combo", 0.9f, 1, effects);
    s->hpLost = entry("hp_lost", 0.45f, 1, effects);
    s->lose = entry("lose", 1.8f, 1, effects);
    s->victory = entry("victory", 2.2f, 1, effects);
    s->slice_1 = entry("slice_1", 0.25f, 0.9f, effects);
    s->slice_2 = entry("slice_2", 0.25f, 0.9f, effects);
    s->slice_3 = entry("slice_3", 0.28f, 0.9f, effects);
    s->slice_4 = entry("slice_4", 0.3f, 0.9f, effects);
    s->slice_obstacle = entry("slice_obstacle", 0.35f, 0.9f, effects);
    s->slice_virus1 = entry("slice_virus1", 0.3f, 0.9f, effects);
    s->slice_virus2 = entry("slice_virus2", 0.3f, 0.9f, effects);
    s->slice_virus3 = entry("slice_virus3", 0.32f, 0.9f, effects);
    s->slice_virus4 = entry("slice_virus4", 0.32f, 0.9f, effects);
    s->slice_virus5 = entry("slice_virus5", 0.35f, 0.9f, effects);
    s->slice_virus6 = entry("slice_virus6", 0.35f, 0.9f, effects);
    s->button = entry("button", 0.12f, 1, effects);
    return s;
}

}  // namespace Quellora::content
