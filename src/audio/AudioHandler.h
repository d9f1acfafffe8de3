#pragma once
// The one component through which the game plays sound. It keeps one engine
// audio source per clip name on its own object, made on the first play and
// reused after. Callers check the player's sound and music switches; this
// never does.
#include <functional>
#include <string>
#include <vector>

#include "audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "frame/SingletonBehavior.h"

namespace Quellora {

// A play request as the handler received it (tests and the scripted player read these).
struct PlayedSound {
    std::string clipName;
    float delay;
    bool isLoop;
    float volume;
    std::string outputName;
};

class AudioHandler : public CustomUtils::SingletonBehavior<AudioHandler> {
public:
    using Callback = std::function<void()>;
    using ClipCallback = std::function<void(const engine::AudioClipRef&)>;

    AudioSettingsRef audioSettings;
    engine::AudioMixerGroupRef defaulChannel;  // "defaul": the game's own spelling, kept
    // The sources made so far, in the order they were made.
    std::vector<engine::Ref<engine::AudioSource>> listAudio;

    void Awake() override;
    // Starts `clip` after `delay` (restarting it if it plays); `callback` follows
    // the clip's length plus the delay in game time, looping or stopped alike.
    void Play(const engine::AudioClipRef& clip, float delay, bool isLoop, float volume,
              const engine::AudioMixerGroupRef& output, Callback callback);
    // Plays one entry of the settings as every effect does: no delay, no loop, no callback.
    void PlayEffect(const AudioContent& entry) { Play(entry.clip, 0, false, entry.volume, entry.output, nullptr); }
    // Starts the clips one after another, each `delay` after the one before ends;
    // `callback` as each ends (plus the delay), `callbackAll` after the last.
    void PlayList(const std::vector<engine::AudioClipRef>& audioClips, float delay, bool isLoop, float volume,
                  const engine::AudioMixerGroupRef& output, ClipCallback callback, Callback callbackAll);
    void StopSound(const engine::AudioClipRef& clip);
    // Destroys every source; later plays make new ones.
    void ClearPlayList();

    const std::vector<PlayedSound>& played() const { return played_; }

private:
    // The first live source whose clip has this clip's name; none if there is none.
    engine::AudioSource* findSource(const engine::AudioClipRef& clip) const;
    // Found or made, set up and started after `delay`.
    void startSource(const engine::AudioClipRef& clip, float delay, bool isLoop, float volume,
                     const engine::AudioMixerGroupRef& output);

    static constexpr size_t kPlayedKept = 4096;
    std::vector<PlayedSound> played_;
};

}  // namespace Quellora
