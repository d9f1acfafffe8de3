#include "audio/AudioHandler.h"

#include <algorithm>
#include <memory>

#include "engine/io/LogEscape.h"
#include "frame/AnimationHelper.h"

namespace Quellora {

void AudioHandler::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

engine::AudioSource* AudioHandler::findSource(const engine::AudioClipRef& clip) const {
    for (const auto& ref : listAudio) {
        engine::AudioSource* s = ref.get();
        if (s && !s->isMarkedForDestroy() && s->clip && s->clip->name == clip->name) return s;
    }
    return nullptr;
}

void AudioHandler::startSource(const engine::AudioClipRef& clip, float delay, bool isLoop, float volume,
                               const engine::AudioMixerGroupRef& output) {
    engine::AudioSource* source = findSource(clip);
    if (!source) {
        source = gameObject().AddComponent<engine::AudioSource>();
        source->clip = clip;
        source->playOnAwake = false;
        listAudio.emplace_back(source);
    }
    // A source found by name keeps the clip it was made with.
    source->loop = isLoop;
    source->volume = volume;
    source->outputAudioMixerGroup = output;
    source->PlayDelayed(delay);
}

void AudioHandler::Play(const engine::AudioClipRef& clip, float delay, bool isLoop, float volume,
                        const engine::AudioMixerGroupRef& output, Callback callback) {
    if (!clip) {
        engine::Log::Error("AudioHandler.Play: no clip");
        return;
    }
    engine::Log::Info("Play = " + engine::EscapeForLog(clip->name));
    const auto& group = output ? output : defaulChannel;
    // A record for tests and tools, kept to the recent past: an endless session must not grow it forever.
    if (played_.size() >= kPlayedKept) played_.erase(played_.begin(), played_.begin() + kPlayedKept / 2);
    played_.push_back({clip->name, delay, isLoop, volume, group ? group->name : std::string()});
    startSource(clip, delay, isLoop, volume, group);
    // Game time: the callback stands still while the game is paused, the sound does not.
    if (callback) CustomUtils::AnimationHelper::playAfterDelay(this, clip->length + delay, std::move(callback));
}

void AudioHandler::PlayList(const std::vector<engine::AudioClipRef>& audioClips, float delay, bool isLoop, float volume,
                            const engine::AudioMixerGroupRef& output, ClipCallback callback, Callback callbackAll) {
    const auto& group = output ? output : defaulChannel;
    auto finished = std::make_shared<size_t>(0);
    // Only the clips that really start are waited for, or a missing one would hold back callbackAll.
    const size_t count = static_cast<size_t>(std::count_if(audioClips.begin(), audioClips.end(),
                                                           [](const engine::AudioClipRef& c) { return c != nullptr; }));
    float t = delay;
    for (const auto& clip : audioClips) {
        if (!clip) {
            engine::Log::Error("AudioHandler.PlayList: no clip");
            continue;
        }
        startSource(clip, t, isLoop, volume, group);
        t += clip->length + delay;
        CustomUtils::AnimationHelper::playAfterDelay(this, t, [=] {
            if (callback) callback(clip);
            if (++*finished == count && callbackAll) callbackAll();
        });
    }
}

void AudioHandler::StopSound(const engine::AudioClipRef& clip) {
    if (!clip) return;
    engine::AudioSource* source = findSource(clip);
    if (source && source->isPlaying()) source->Stop();
}

void AudioHandler::ClearPlayList() {
    for (auto* source : gameObject().GetComponents<engine::AudioSource>()) engine::Destroy(source);
    listAudio.clear();
}

}  // namespace Quellora
