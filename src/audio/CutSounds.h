#pragma once
// The cut sound of each virus kind, played through the audio handler when the
// player's sound switch is on.
#include "audio/AudioSettings.h"
#include "data/CutSoundPlayer.h"

namespace Quellora {

class CutSounds final : public CutSoundPlayer {
public:
    // The settings entry of that kind; null for a kind without a cut sound.
    static const AudioContent* EntryFor(const AudioSettings& settings, int virus_id);

    void PlayCutVirusSound(int virus_id) override;
};

}  // namespace Quellora
