#pragma once
// The real sound device, through SDL2_mixer. Each clip is converted once to the
// device's format and kept as a chunk while anyone holds the clip (the clip's own
// float samples are let go then); channels are added when every one is busy. The
// mix goes through a limiter, so voices stacked up never clip.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class MixLimiter;

class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int kInitialChannels = 16;
    static constexpr int kStopFadeMs = 8;

    // nullptr, with a log line, when no device opens.
    static std::unique_ptr<SdlAudioBackend> Open(int frequency = 44100);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;  // owns the open device
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    std::string name() const override;
    VoiceId Start(const AudioClipRef& clip, bool loop, float volume, double startTime) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice, double now) const override;
    void Update(double now) override;
    void SetPaused(bool paused) override;

    int deviceFrequency() const { return frequency_; }
    int deviceChannels() const { return channels_; }
    // Bytes per sample frame in the device's format (all channels).
    int deviceFrameBytes() const;
    int mixerChannels() const { return static_cast<int>(owner_.size()); }
    // Bytes of the clip's chunk in the device's format, converting it if needed; 0 for an empty clip.
    size_t ChunkBytes(const AudioClipRef& clip);
    size_t cachedChunks() const { return chunks_.size(); }
    // The loudest sample the device was sent since the last call, as a fraction of full scale.
    float TakeOutputPeak();

private:
    SdlAudioBackend() = default;
    struct Chunk {
        std::weak_ptr<AudioClip> clip;
        std::vector<unsigned char> pcm;  // the chunk points into this, sized to what it holds
        size_t bytes = 0;
        Mix_Chunk* chunk = nullptr;
        unsigned char* data() { return pcm.data(); }
    };
    Chunk* chunkFor(const AudioClipRef& clip);
    // Into the device's format through SDL's converter (another rate or layout).
    bool convert(const AudioClip& clip, Chunk& c) const;
    void freeChunk(Chunk& c);
    int freeChannel();
    // Which voice and chunk each mixer channel last played.
    struct Channel {
        VoiceId voice = 0;
        Mix_Chunk* chunk = nullptr;
    };
    int channelOf(VoiceId voice) const;

    int frequency_ = 0, channels_ = 0;
    unsigned short format_ = 0;
    std::unordered_map<const AudioClip*, Chunk> chunks_;
    std::vector<Channel> owner_;
    std::unordered_map<VoiceId, int> voiceChannel_;
    VoiceId next_ = 1;
    std::unique_ptr<MixLimiter> limiter_;  // runs on the device's thread
};

}  // namespace engine
