/*
 * Plays clips on SDL_mixer channels, giving each started sound a voice id. Start takes a converted
 * chunk from the cache, picks an idle channel and records the pair twice: owner_ maps channel to
 * voice and chunk, voiceChannel_ maps voice to channel. Stop, SetVolume and IsPlaying find their
 * channel through channelOf, which trusts an entry just while both records agree. Update then
 * drops ended voices and the chunks whose clip is gone.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/io/Log.h"

namespace engine {

namespace {
// Maps 0..1 to the mixer's integer scale, so 0.5 gives half of MIX_MAX_VOLUME. NaN would pass
// through clamp, so it becomes 0 first; a negative value would make Mix_Volume query instead of
// set.
int mixVolume(float v) {
    if (!std::isfinite(v)) v = 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(int frequency) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    if (Mix_OpenAudioDevice(frequency, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        Log::Error(std::string("Audio: the sound device did not open (") + Mix_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    Uint16 format = 0;
    // The device may have picked another rate or channel count, so the real ones are read back;
    // chunkFor converts to these.
    Mix_QuerySpec(&b->frequency_, &format, &b->channels_);
    b->format_ = format;
    b->owner_.resize(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)));
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Channels stop first, because they read the pcm buffers that go away with chunks_.
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_) freeChunk(c);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioBackend::name() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string("sdl2-mixer/") + (driver ? driver : "?");
}

int SdlAudioBackend::deviceFrameBytes() const { return static_cast<int>(SDL_AUDIO_BITSIZE(format_) / 8) * channels_; }

SdlAudioBackend::Chunk* SdlAudioBackend::chunkFor(const AudioClipRef& clip) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return nullptr;
    auto it = chunks_.find(clip.get());
    // A clip freed and another made at the same address is a different clip.
    if (it != chunks_.end() && it->second.clip.lock() == clip) return &it->second;
    // A stale entry goes before the new chunk takes its key; freeChunk also silences channels
    // still playing it.
    if (it != chunks_.end()) {
        freeChunk(it->second);
        chunks_.erase(it);
    }

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip->sampleRate, format_, static_cast<Uint8>(channels_), frequency_) <
        0) {
        Log::Error("Audio: can't convert " + clip->name + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    Chunk c;
    c.clip = clip;
    const size_t inBytes = clip->samples.size() * sizeof(float);
    // SDL converts in place and may need len_mult times the input while working: 1000 floats are
    // 4000 bytes, so a len_mult of 2 reserves 8000.
    c.pcm.resize(inBytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    // Out-of-range samples would wrap in an integer format; clip them first.
    auto* in = reinterpret_cast<float*>(c.pcm.data());
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        const float s = clip->samples[i];
        in[i] = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    }
    size_t outBytes = inBytes;
    if (cvt.needed) {
        cvt.buf = c.pcm.data();
        cvt.len = static_cast<int>(inBytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Error("Audio: can't convert " + clip->name + " (" + SDL_GetError() + ")");
            return nullptr;
        }
        outBytes = static_cast<size_t>(cvt.len_cvt);
    }
    // Shrinking keeps the vector's storage where it is. It must be done before the next call,
    // which stores the pointer and copies nothing.
    c.pcm.resize(outBytes);
    c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(outBytes));
    if (!c.chunk) {
        Log::Error("Audio: no chunk for " + clip->name + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    // Moving the vector hands over its buffer, so the chunk's pointer stays good. The returned
    // address survives later rehashing, but not the entry's erasure.
    return &(chunks_[clip.get()] = std::move(c));
}

// Halts the channels that last played this chunk before its memory goes. Clearing their owner_
// entry makes channelOf reject the old voice until Update erases it; the null chunk makes a second
// call harmless.
void SdlAudioBackend::freeChunk(Chunk& c) {
    if (!c.chunk) return;
    for (size_t ch = 0; ch < owner_.size(); ++ch)
        if (owner_[ch].chunk == c.chunk) {
            Mix_HaltChannel(static_cast<int>(ch));
            owner_[ch] = {};
        }
    Mix_FreeChunk(c.chunk);
    c.chunk = nullptr;
}

size_t SdlAudioBackend::ChunkBytes(const AudioClipRef& clip) {
    Chunk* c = chunkFor(clip);
    return c ? c->pcm.size() : 0;
}

// Returns the first idle channel, else doubles the pool: with 16 busy it asks for 32 and returns
// 16, the first new index. -1 means the mixer added none.
int SdlAudioBackend::freeChannel() {
    for (size_t ch = 0; ch < owner_.size(); ++ch)
        if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    const int before = static_cast<int>(owner_.size());
    owner_.resize(static_cast<size_t>(Mix_AllocateChannels(std::max(before * 2, kInitialChannels))));
    return static_cast<int>(owner_.size()) > before ? before : -1;
}

VoiceId SdlAudioBackend::Start(const AudioClipRef& clip, bool loop, float volume, double) {
    Chunk* c = chunkFor(clip);
    if (!c) return 0;
    const int ch = freeChannel();
    if (ch < 0) return 0;
    // The idle channel may still be listed for a voice that ended since the last Update; that
    // entry must not outlive the reuse.
    if (owner_[static_cast<size_t>(ch)].voice) voiceChannel_.erase(owner_[static_cast<size_t>(ch)].voice);
    Mix_Volume(ch, mixVolume(volume));
    if (Mix_PlayChannel(ch, c->chunk, loop ? -1 : 0) < 0) {
        Log::Error("Audio: " + clip->name + " did not start (" + Mix_GetError() + ")");
        return 0;
    }
    const VoiceId id = next_++;
    owner_[static_cast<size_t>(ch)] = {id, c->chunk};
    voiceChannel_[id] = ch;
    return id;
}

int SdlAudioBackend::channelOf(VoiceId voice) const {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end() || owner_[static_cast<size_t>(it->second)].voice != voice) return -1;
    return it->second;
}

// The chunk stays in owner_ during the fade, so freeChunk can still halt the channel if the clip
// goes away meanwhile.
void SdlAudioBackend::Stop(VoiceId voice) {
    const int ch = channelOf(voice);
    // A few milliseconds of fade: cutting a wave mid-swing clicks.
    if (ch < 0) return;
    if (Mix_FadeOutChannel(ch, kStopFadeMs) == 0) Mix_HaltChannel(ch);
    // Stopped from here on, though the channel stays busy for the fade.
    owner_[static_cast<size_t>(ch)].voice = 0;
    voiceChannel_.erase(voice);
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
    const int ch = channelOf(voice);
    // The check matters: Mix_Volume with -1 would set every channel.
    if (ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

// A paused channel still counts as playing in SDL_mixer, so pausing does not end a voice.
bool SdlAudioBackend::IsPlaying(VoiceId voice, double) const {
    const int ch = channelOf(voice);
    return ch >= 0 && Mix_Playing(ch);
}

void SdlAudioBackend::Update(double) {
    for (auto it = voiceChannel_.begin(); it != voiceChannel_.end();) {
        if (!IsPlaying(it->first, 0))
            it = voiceChannel_.erase(it);
        else
            ++it;
    }
    // A chunk does not keep its clip alive. If the last holder lets go while it sounds, the sound
    // is cut here.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired()) {
            freeChunk(it->second);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlAudioBackend::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine
