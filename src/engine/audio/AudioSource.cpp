/*
 * Carries a source's play, stop and volume to the backend's voices. Playing puts the source in
 * active_ and either starts a voice at once or leaves it pending, for a delay or for samples still
 * being rendered. BeginFrame then walks active_, starting what is due, sending on changed volumes
 * and dropping ended voices. Source and module hold plain pointers to each other, so whichever
 * goes first must clear the other's.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/NullAudioBackend.h"
#include "engine/io/Log.h"

namespace engine {

namespace {
// NaN and infinities become silence, since clamp would let a NaN through; 1.5 becomes 1.
float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

AudioSource::~AudioSource() {
    if (module_) module_->forget(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::PlayDelayed(float delay) {
    if (!clip) {
        Log::Error("AudioSource.Play: " + name() + " has no clip");
        return;
    }
    if (!isActiveAndEnabled()) return;
    Engine::current().module<AudioModule>().play(*this, delay);
}

void AudioSource::Stop() {
    if (module_) module_->stop(*this);
}

bool AudioSource::isPlaying() const { return module_ && module_->playing(*this); }

AudioModule::AudioModule(Engine& engine) : engine_(engine) {
    if (!engine.options().headless && deviceOpener_) backend_ = deviceOpener_(44100);
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

AudioModule::~AudioModule() {
    // A source may outlive the module; with a null pointer its later Stop and destructor do
    // nothing.
    for (auto* s : active_) s->module_ = nullptr;
    active_.clear();
}

double AudioModule::now() const { return engine_.time().unscaledTime; }

float AudioModule::EffectiveVolume(const AudioSource& s) {
    float v = unit(s.volume);
    if (s.outputAudioMixerGroup) v *= unit(s.outputAudioMixerGroup->volume);
    return v;
}

void AudioModule::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    // Walks a copy because stop erases from active_. This comes before the swap, as voice ids mean
    // something only to the backend that gave them out.
    for (auto* s : std::vector<AudioSource*>(active_)) stop(*s);
    backend_ = std::move(backend);
}

void AudioModule::play(AudioSource& s, float delay) {
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    // Ends the old voice and removes the old entry, so a restarted source is in active_ only once.
    stop(s);
    s.module_ = this;
    active_.push_back(&s);
    if (delay > 0) {
        s.pending_ = true;
        s.startAt_ = now() + static_cast<double>(delay);
    } else {
        start(s, now());
    }
}

bool AudioModule::rendersWhenPlayed(const AudioClip* clip) const {
    return std::any_of(whenPlayed_.begin(), whenPlayed_.end(),
                       [clip](const auto& w) { return w.first.lock().get() == clip; });
}

void AudioModule::start(AudioSource& s, double when) {
    if (!whenPlayed_.empty()) {
        // Its first play: rendered now (a device that hears nothing needs only the length).
        auto it = std::find_if(whenPlayed_.begin(), whenPlayed_.end(),
                               [&](const auto& w) { return w.first.lock() == s.clip; });
        if (it != whenPlayed_.end()) {
            // Submitting the render here makes the clip pending, so the check below sees it and
            // the source waits for its samples.
            auto render = std::move(it->second);
            whenPlayed_.erase(it);
            render(s.clip);
        }
        std::erase_if(whenPlayed_, [](const auto& w) { return w.first.expired(); });
    }
    if (backend_->playsSamples() && renderer_.IsPending(s.clip.get())) {
        // Not rendered yet: it starts in the frame its samples arrive.
        s.pending_ = true;
        s.waitingForSamples_ = true;
        s.startAt_ = when;
        return;
    }
    s.pending_ = false;
    s.waitingForSamples_ = false;
    // Remembered so that BeginFrame calls SetVolume only when the volume has changed.
    s.appliedVolume_ = EffectiveVolume(s);
    s.voice_ = backend_->Start(s.clip, s.loop, s.appliedVolume_, when);
}

void AudioModule::stop(AudioSource& s) {
    if (s.voice_) backend_->Stop(s.voice_);
    s.voice_ = 0;
    s.pending_ = false;
    s.waitingForSamples_ = false;
    std::erase(active_, &s);
}

bool AudioModule::playing(const AudioSource& s) const {
    return s.pending_ || (s.voice_ && backend_->IsPlaying(s.voice_, now()));
}

void AudioModule::forget(AudioSource& s) {
    stop(s);
    s.module_ = nullptr;
}

void AudioModule::BeginFrame() {
    // Comes first so that sources waiting for these samples can start in this same frame.
    renderer_.Deliver();
    const double t = now();
    for (auto* s : std::vector<AudioSource*>(active_)) {
        // A delayed start passes on its due time, not the frame's: due at 10.5 and reached at
        // 10.51, it is booked at 10.5. The 1e-9 absorbs rounding in the clock sum.
        if (s->pending_) {
            // One that waited for its samples is due now, not when it was asked for.
            if (t + 1e-9 >= s->startAt_) start(*s, s->waitingForSamples_ ? std::max(t, s->startAt_) : s->startAt_);
            continue;
        }
        if (!s->voice_ || !backend_->IsPlaying(s->voice_, t)) {
            s->voice_ = 0;
            std::erase(active_, s);
            continue;
        }
        // Groups are plain shared values, so a group turned down reaches its voices here.
        const float v = EffectiveVolume(*s);
        if (v != s->appliedVolume_) {
            backend_->SetVolume(s->voice_, v);
            s->appliedVolume_ = v;
        }
    }
    backend_->Update(t);
}

}  // namespace engine
