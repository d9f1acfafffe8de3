/*
 * Plain data: each sound is a member of one settings struct, and a table of names and member
 * pointers lets code walk or look up the entries without naming each in code. The settings are
 * held through a shared pointer, so a volume changed in one place is seen by every holder of that
 * object.
 */
#pragma once
// The named sound entries of the game, each a clip with its volume and output group.
#include <array>
#include <memory>

#include "engine/core/Assets.h"

namespace Quellora {

struct AudioContent {
    // May be null: AudioHandler::Play then logs an error and starts nothing.
    engine::AudioClipRef clip;
    float volume = 1;
    // Null sends the sound to the handler's default channel.
    engine::AudioMixerGroupRef output;
};

// A new sound needs a member here, a row in kEntries and a larger array size; a size raised
// without its row leaves a last entry with null pointers.
struct AudioSettings {
    AudioContent BGM, BGM_VietNam, BGM_Global, combo, super_combo, hpLost, lose, victory;
    AudioContent slice_1, slice_2, slice_3, slice_4, slice_obstacle;
    AudioContent slice_virus1, slice_virus2, slice_virus3, slice_virus4, slice_virus5, slice_virus6;
    AudioContent button;

    // The member pointer belongs to no object, so reading an entry takes a settings instance:
    // settings.*entry.content.
    struct Entry {
        const char* name;
        AudioContent AudioSettings::*content;
    };
    // Every entry, in the asset's order (for authoring and tools).
    static constexpr std::array<Entry, 20> kEntries = {{
        {"BGM", &AudioSettings::BGM},
        {"BGM_VietNam", &AudioSettings::BGM_VietNam},
        {"BGM_Global", &AudioSettings::BGM_Global},
        {"combo", &AudioSettings::combo},
        {"super_combo", &AudioSettings::super_combo},
        {"hpLost", &AudioSettings::hpLost},
        {"lose", &AudioSettings::lose},
        {"victory", &AudioSettings::victory},
        {"slice_1", &AudioSettings::slice_1},
        {"slice_2", &AudioSettings::slice_2},
        {"slice_3", &AudioSettings::slice_3},
        {"slice_4", &AudioSettings::slice_4},
        {"slice_obstacle", &AudioSettings::slice_obstacle},
        {"slice_virus1", &AudioSettings::slice_virus1},
        {"slice_virus2", &AudioSettings::slice_virus2},
        {"slice_virus3", &AudioSettings::slice_virus3},
        {"slice_virus4", &AudioSettings::slice_virus4},
        {"slice_virus5", &AudioSettings::slice_virus5},
        {"slice_virus6", &AudioSettings::slice_virus6},
        {"button", &AudioSettings::button},
    }};
};
using AudioSettingsRef = std::shared_ptr<AudioSettings>;

}  // namespace Quellora
