/*
 * Plays clips on SDL_mixer channels and keeps track of which voice and which converted chunk each
 * channel holds. Start() gets a chunk from the cache, converting the clip on first use, finds an
 * idle channel and records the voice in two tables, which channelOf() checks against each other.
 * Stop, volume and playing queries all go through that lookup, so an id whose channel was reused
 * finds nothing. Update() must run now and then to drop finished voices and the chunks of clips
 * nobody holds. A limiter works on the finished mix from the device's callback.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/MixLimiter.h"
#include "engine/io/Log.h"

namespace engine {

namespace {
// Maps 0 to 1 onto the mixer's 0 to 128, so 0.5 gives 64. NaN has to go first: clamp would pass it
// on and it has no integer value to round to.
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
    // Mono: every sound the game makes is, and its clips then take half the memory; SDL hands a
    // stereo device both sides.
    if (Mix_OpenAudioDevice(frequency, AUDIO_S16SYS, 1, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        Log::Error(std::string("Audio: the sound device did not open (") + Mix_GetError() + "); playing silently");
        // Undoes the init above, which SDL counts, so a failed open leaves no audio subsystem
        // running.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // make_unique can't reach the private constructor.
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    Uint16 format = 0;
    // Rate and channel count may differ from what was asked for, as the open call allows, so the
    // real ones are read back before the limiter and the chunks depend on them. The sample format
    // may not change, which is why the callback can treat the stream as int16_t.
    Mix_QuerySpec(&b->frequency_, &format, &b->channels_);
    b->format_ = format;
    b->owner_.resize(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)));
    b->limiter_ = std::make_unique<MixLimiter>(b->frequency_, b->channels_);
    // The hook holds a bare pointer to the limiter and runs on the audio thread: the limiter must
    // be complete before this call and outlive the hook.
    Mix_SetPostMix(
        [](void* limiter, Uint8* stream, int len) {
            static_cast<MixLimiter*>(limiter)->Process(reinterpret_cast<int16_t*>(stream),
                                                       static_cast<size_t>(len) / sizeof(int16_t));
        },
        b->limiter_.get());
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    // The hook goes first, so the audio thread no longer uses the limiter when it is destroyed.
    // Chunks are freed while the mixer is still open, because freeChunk() halts channels.
    Mix_SetPostMix(nullptr, nullptr);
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

// 16-bit mono gives 16 / 8 * 1 = 2 bytes; 16-bit stereo gives 4.
int SdlAudioBackend::deviceFrameBytes() const { return static_cast<int>(SDL_AUDIO_BITSIZE(format_) / 8) * channels_; }

// Returns the cached chunk or makes one; nullptr when there is nothing to play or the conversion
// fails. The pointer stays good until that clip's entry is erased, since an unordered_map does not
// move its elements when it grows.
SdlAudioBackend::Chunk* SdlAudioBackend::chunkFor(const AudioClipRef& clip) {
    if (!clip) return nullptr;
    auto it = chunks_.find(clip.get());
    // A clip freed and another made at the same address is a different clip.
    if (it != chunks_.end() && it->second.clip.lock() == clip) return &it->second;
    if (it != chunks_.end()) {
        freeChunk(it->second);
        chunks_.erase(it);
    }
    // Must come after the cache lookup: a clip that already has its chunk has empty samples too,
    // and would be refused here.
    if (clip->samples.empty() || clip->sampleRate <= 0) return nullptr;

    Chunk c;
    c.clip = clip;
    if (format_ == AUDIO_S16SYS && channels_ == 1 && clip->sampleRate == frequency_) {
        // The usual device: each float sample becomes one 16-bit one.
        c.pcm.resize(clip->samples.size() * sizeof(int16_t));
        auto* out = reinterpret_cast<int16_t*>(c.pcm.data());
        for (size_t i = 0; i < clip->samples.size(); ++i) {
            const float s = std::isfinite(clip->samples[i]) ? std::clamp(clip->samples[i], -1.0f, 1.0f) : 0.0f;
            // Divided by the headroom as in convert(), so both paths give equally loud voices.
            out[i] = static_cast<int16_t>(std::lround(s / MixLimiter::kHeadroom * 32767.0f));
        }
        c.bytes = c.pcm.size();
    } else if (!convert(*clip, c)) {
        return nullptr;
    }
    // The mixer keeps a pointer to these bytes rather than a copy, so pcm must not be resized or
    // copied elsewhere from here on. Moving the Chunk into the map is fine, as a moved vector
    // keeps its buffer.
    c.chunk = Mix_QuickLoad_RAW(c.data(), static_cast<Uint32>(c.bytes));
    if (!c.chunk) {
        Log::Error("Audio: no chunk for " + clip->name + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    // The device's copy is the one that plays: the float samples are not kept beside it.
    std::vector<float>().swap(clip->samples);
    clip->onDevice = true;
    return &(chunks_[clip.get()] = std::move(c));
}

// Fills c.pcm and c.bytes only on success; on failure the clip still has its samples.
bool SdlAudioBackend::convert(const AudioClip& clip, Chunk& c) const {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate, format_, static_cast<Uint8>(channels_), frequency_) <
        0) {
        Log::Error("Audio: can't convert " + clip.name + " (" + SDL_GetError() + ")");
        return false;
    }
    const size_t inBytes = clip.samples.size() * sizeof(float);
    // The conversion works in place and may need more room than either end takes.
    std::vector<unsigned char> work(inBytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    // Out-of-range samples would wrap in an integer format; clip them first. Every voice is
    // mixed with headroom, which the mix's limiter gives back.
    auto* in = reinterpret_cast<float*>(work.data());
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        const float s = clip.samples[i];
        in[i] = (std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f) / MixLimiter::kHeadroom;
    }
    size_t outBytes = inBytes;
    // When the formats already match, SDL has nothing to do and the scaled floats are copied out
    // as they are.
    if (cvt.needed) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(inBytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Error("Audio: can't convert " + clip.name + " (" + SDL_GetError() + ")");
            return false;
        }
        outBytes = static_cast<size_t>(cvt.len_cvt);
    }
    // Kept at the size of what it holds; the working room goes.
    c.pcm.assign(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(outBytes));
    c.bytes = outBytes;
    return true;
}

// Silences every channel that last used the chunk before its memory goes, as the mixer would
// otherwise read freed samples. The search is by chunk, not voice, because a channel fading out
// after Stop() has voice 0 but still plays. The sample bytes belong to pcm and go with the Chunk.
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

// Asking for the size is enough to convert the clip and release its float samples, so this also
// works as a preload.
size_t SdlAudioBackend::ChunkBytes(const AudioClipRef& clip) {
    Chunk* c = chunkFor(clip);
    return c ? c->bytes : 0;
}

// Takes the first idle channel, or doubles their number: with all 16 busy it asks for 32 and
// returns channel 16, the first new one. -1 when the mixer gave no more.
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
    // A sound that ended by itself leaves its voice on the channel until Update(); it is forgotten
    // here before the channel gets a new owner.
    if (owner_[static_cast<size_t>(ch)].voice) voiceChannel_.erase(owner_[static_cast<size_t>(ch)].voice);
    // Set before playing, so the first samples don't sound at the volume of the channel's last
    // voice.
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

// The voice must match in both tables. freeChunk() clears only owner_, so an entry left in
// voiceChannel_ counts as gone.
int SdlAudioBackend::channelOf(VoiceId voice) const {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end() || owner_[static_cast<size_t>(it->second)].voice != voice) return -1;
    return it->second;
}

void SdlAudioBackend::Stop(VoiceId voice) {
    const int ch = channelOf(voice);
    // A few milliseconds of fade: cutting a wave mid-swing clicks.
    if (ch < 0) return;
    // A result of 0 means no fade was begun, so the channel is halted at once. The chunk stays in
    // owner_, which lets freeChunk() still find the channel during the fade.
    if (Mix_FadeOutChannel(ch, kStopFadeMs) == 0) Mix_HaltChannel(ch);
    // Stopped from here on, though the channel stays busy for the fade.
    owner_[static_cast<size_t>(ch)].voice = 0;
    voiceChannel_.erase(voice);
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
    const int ch = channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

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
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        // The cache holds clips weakly and a voice does not keep its clip alive. Once the last
        // holder lets go, the next Update() frees the chunk and cuts any voice still playing it,
        // looping ones included.
        if (it->second.clip.expired()) {
            freeChunk(it->second);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

float SdlAudioBackend::TakeOutputPeak() { return limiter_->TakePeak(); }

void SdlAudioBackend::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine
