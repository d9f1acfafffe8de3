#pragma once
// The named sound entries of the game, each a clip with its volume and output group.
#include <memory>

#include "engine/core/Assets.h"

namespace Quellora {

struct AudioContent {
    engine::AudioClipRef clip;
    float volume = 1;
    engine::AudioMixerGroupRef output;
};

struct AudioSettings {
    AudioContent BGM, BGM_VietNam, BGM_Global, combo, super_combo, hpLost, lose, victory;
    AudioContent slice_1, slice_2, slice_3, slice_4, slice_obstacle;
    AudioContent slice_virus1, slice_virus2, slice_virus3, slice_virus4, slice_virus5, slice_virus6;
    AudioContent button;
};
using AudioSettingsRef = std::shared_ptr<AudioSettings>;

}  // namespace Quellora
