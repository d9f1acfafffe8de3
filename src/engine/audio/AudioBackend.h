#pragma once
// The sound device behind AudioModule. A backend only starts, stops and turns
// voices up or down; delays, groups and the sources' state live in the module,
// so every backend behaves the same to game code.
#include <cstdint>
#include <string>

#include "engine/core/Assets.h"

namespace engine {

// One playing instance of a clip; 0 is never a voice.
using VoiceId = std::uint32_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string name() const = 0;
    // Starts `clip` from its beginning. `startTime` is when it was due on the
    // engine's real-time clock (a device starts it now; the null backend books it then).
    virtual VoiceId Start(const AudioClipRef& clip, bool loop, float volume, double startTime) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // `volume` in 0..1, source and mixer group already multiplied.
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice, double now) const = 0;
    // Once a frame, for housekeeping (finished voices, clips nobody holds).
    virtual void Update(double /*now*/) {}
    // False for a device that hears nothing, so it needn't wait for a clip's samples.
    virtual bool playsSamples() const { return true; }
    // The whole device: the app went to the background or came back.
    virtual void SetPaused(bool /*paused*/) {}
};

}  // namespace engine
