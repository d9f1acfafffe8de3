#pragma once
// The headless sound device: plays nothing, but keeps what a device would know
// (which voice plays what, since when, until when) on the engine's clock.
#include <limits>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    static constexpr size_t kHistory = 1024;
    struct Voice {
        VoiceId id = 0;
        AudioClipRef clip;
        bool loop = false;
        float volume = 1;
        double startTime = 0;
        // A looping voice never ends by itself.
        double endTime = std::numeric_limits<double>::infinity();
        bool stopped = false;
    };

    std::string name() const override { return "null"; }
    VoiceId Start(const AudioClipRef& clip, bool loop, float volume, double startTime) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice, double now) const override;
    void SetPaused(bool paused) override { paused_ = paused; }
    // Books a clip by its length whether or not its samples are there yet.
    bool playsSamples() const override { return false; }
    // Forgets finished voices once the history grows long (a long headless run).
    void Update(double now) override;

    // Voices started, oldest first (for tests and tools); finished ones are
    // dropped only past kHistory entries.
    const std::vector<Voice>& voices() const { return voices_; }
    // nullptr for an unknown voice.
    const Voice* find(VoiceId voice) const;
    bool paused() const { return paused_; }

private:
    Voice* findMutable(VoiceId voice);
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
    bool paused_ = false;
};

}  // namespace engine
