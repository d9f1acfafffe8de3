#include "audio/AudioHandler.h"

namespace Quellora {

namespace {
engine::Routine CallAfter(float seconds, std::function<void()> fn) {
    co_await engine::WaitForSeconds{seconds};
    fn();
}
}  // namespace

void AudioHandler::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void AudioHandler::Play(const engine::AudioClipRef& clip, float delay, bool isLoop, float volume,
                        const engine::AudioMixerGroupRef& output, std::function<void()> callback) {
    if (!clip) {
        engine::Log::Error("AudioHandler.Play: no clip");
        return;
    }
    engine::Log::Info("Play = " + clip->name);
    const auto& group = output ? output : defaulChannel;
    played_.push_back({clip->name, delay, isLoop, volume, group ? group->name : std::string()});
    // The completion follows the clip's length in game time.
    const float wait = clip->length + delay;
    if (callback) {
        if (wait > 0.001f)
            StartRoutine(CallAfter(wait, std::move(callback)));
        else
            callback();
    }
}

}  // namespace Quellora
