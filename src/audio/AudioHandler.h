#pragma once
// The one component through which the game plays sound. Callers check the
// player's sound switch before they call.
#include <functional>
#include <string>
#include <vector>

#include "audio/AudioSettings.h"
#include "frame/SingletonBehavior.h"

namespace Quellora {

// A play request as the handler received it (the audio device arrives with the audio work).
struct PlayedSound {
    std::string clipName;
    float delay;
    bool isLoop;
    float volume;
    std::string outputName;
};

class AudioHandler : public CustomUtils::SingletonBehavior<AudioHandler> {
public:
    AudioSettingsRef audioSettings;
    engine::AudioMixerGroupRef defaulChannel;

    void Awake() override;
    void Play(const engine::AudioClipRef& clip, float delay, bool isLoop, float volume,
              const engine::AudioMixerGroupRef& output, std::function<void()> callback);
    // Plays one entry of the settings as every effect does: no delay, no loop, no callback.
    void PlayEffect(const AudioContent& entry) { Play(entry.clip, 0, false, entry.volume, entry.output, nullptr); }

    const std::vector<PlayedSound>& played() const { return played_; }

private:
    std::vector<PlayedSound> played_;
};

}  // namespace Quellora
