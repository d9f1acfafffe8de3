#pragma once
// Audio sources, the component through which a clip is heard, and the module
// that drives them. Delays and clip ends follow the engine's real-time clock
// (unscaled: a paused game's time scale of 0 does not hold a sound back).
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipRenderer.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioModule;

class AudioSource : public Component {
public:
    AudioClipRef clip;
    bool loop = false;
    float volume = 1;                          // 0..1
    AudioMixerGroupRef outputAudioMixerGroup;  // none: straight to the device
    // Plays the clip when the source becomes active (set before it does).
    bool playOnAwake = true;

    ~AudioSource() override;
    void OnEnable() override;
    void OnDisable() override;

    // Starts the clip from its beginning (restarting it if it plays).
    void Play() { PlayDelayed(0); }
    // The same, `delay` seconds from now.
    void PlayDelayed(float delay);
    void Stop();
    // True from Play until the clip ends or is stopped, the delay included.
    bool isPlaying() const;

private:
    friend class AudioModule;
    AudioModule* module_ = nullptr;
    VoiceId voice_ = 0;
    bool pending_ = false;
    bool waitingForSamples_ = false;
    double startAt_ = 0;
    float appliedVolume_ = -1;
};

// Picks the backend (the null one headless or when no device opens) and, once
// a frame, starts delayed plays, passes on volume changes and lets go of
// voices that have ended.
class AudioModule : public EngineModule {
public:
    explicit AudioModule(Engine& engine);
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;  // sources point back at it
    AudioModule& operator=(const AudioModule&) = delete;
    // After input and the UI, before anything that draws.
    int order() const override { return -80; }
    void BeginFrame() override;

    // Swaps the device (tests, the app); playing sources are stopped first.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    // Opens the sound device a module starts with when not headless; the desktop
    // loader puts its own in. None, or none opening: the null device.
    using DeviceOpener = std::unique_ptr<AudioBackend> (*)(int frequency);
    static void SetDeviceOpener(DeviceOpener open) { deviceOpener_ = open; }
    AudioBackend& backend() { return *backend_; }
    // The engine's real-time clock that delays and clip ends are counted on.
    double now() const;
    // The volume a source is heard at: its own times its group's, each kept in 0..1.
    static float EffectiveVolume(const AudioSource& source);

    // Fills the clip's samples on the render thread; its length must already be
    // set. A source asked to play it before then starts once it arrives (on a
    // device that hears; the null one books it at once, by its length).
    // A device that plays no samples (headless) needs only the lengths, so nothing is rendered for
    // it unless `renderWithoutDevice` asks (tools and tests that look at the samples).
    template <class Work>  // a ClipRenderer::Job or ClipRenderer::Steps
    void RenderInBackground(const AudioClipRef& clip, Work work) {
        if (!backend_->playsSamples() && !renderWithoutDevice) return;
        renderer_.Submit(clip, std::move(work));
    }
    bool renderWithoutDevice = false;
    // As RenderInBackground, but only once a source first plays the clip (long clips of which
    // one plays at a time: the tunes).
    template <class Work>  // a ClipRenderer::Job or ClipRenderer::Steps
    void RenderWhenFirstPlayed(const AudioClipRef& clip, Work work) {
        if (!clip) return;
        whenPlayed_.emplace_back(clip, [this, work = std::move(work)](const AudioClipRef& c) mutable {
            RenderInBackground(c, std::move(work));
        });
    }
    bool rendersWhenPlayed(const AudioClip* clip) const;
    ClipRenderer& renderer() { return renderer_; }

private:
    friend class AudioSource;
    void play(AudioSource& s, float delay);
    void stop(AudioSource& s);
    bool playing(const AudioSource& s) const;
    void start(AudioSource& s, double when);
    void forget(AudioSource& s);

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    // Sources with a voice or a pending start.
    std::vector<AudioSource*> active_;
    // Renders waiting for a first play, by clip.
    std::vector<std::pair<std::weak_ptr<AudioClip>, std::function<void(const AudioClipRef&)>>> whenPlayed_;
    // Last, so its worker is joined before the rest goes.
    ClipRenderer renderer_;
    static inline DeviceOpener deviceOpener_ = nullptr;
};

}  // namespace engine
