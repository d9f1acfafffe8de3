#include "content/Sounds.h"

#include <cmath>

#include "content/Art.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/io/Resources.h"

namespace Quellora::content {

using engine::synth::Instrument;
using engine::synth::Layer;
using engine::synth::Note;
using engine::synth::Wave;

namespace {

// The envelope is filled by position, and callers adjust the remaining fields on the returned
// copy. A sustain of 0 makes a note that dies away however long it is held.
Instrument Tone(Wave wave, float attack, float decay, float sustain, float release, float gain) {
    Instrument i;
    i.wave = wave;
    i.env = {attack, decay, sustain, release};
    i.gain = gain;
    return i;
}

// Pitches are MIDI note numbers and times are seconds. A glide target of 0 or less means no glide
// and is passed on as frequency 0, so MIDI note 0 cannot be a target.
Note At(double start, double held, float midi, float velocity = 1, float glideToMidi = 0) {
    Note n;
    n.start = start;
    n.held = held;
    n.frequency = engine::synth::MidiToHz(midi);
    n.velocity = velocity;
    n.glideTo = glideToMidi > 0 ? engine::synth::MidiToHz(glideToMidi) : 0;
    return n;
}

// The blade's swish: noise whose brightness falls away, a little darker per kind.
Layer Swish(float brightness, float gain) {
    Instrument i = Tone(Wave::Noise, 0.012f, 0.09f, 0, 0.06f, gain);
    i.noise = 1;
    i.cutoff = 1200 * brightness;
    i.cutoffEnv = 7000 * brightness;
    i.filterDecay = 0.06f;
    i.resonance = 0.35f;
    i.highpass = 500;
    return {i, At(0, 0.03, 60)};
}

// The virus giving way: a round blob of a note that drops in pitch.
Layer Bloop(Wave wave, float midi, float sweep, double at, float gain) {
    Instrument i = Tone(wave, 0.003f, 0.12f, 0.15f, 0.07f, gain);
    i.sweep = sweep;
    i.sweepTime = 0.06f;
    // A pure sine has no overtones for a low-pass to shape, so only the richer waves get filter
    // settings.
    if (wave != Wave::Sine) {
        i.cutoff = 900;
        i.cutoffEnv = 3000;
        i.filterDecay = 0.05f;
    }
    // The note glides seven semitones down, for example from 67 to 60. The pitch has to stay above
    // 7, because At reads a target of 0 or less as no glide.
    return {i, At(at, 0.05, midi, 1, midi - 7)};
}

// A wet little splat under the bigger kinds.
Layer Squelch(float midi, double at, float gain) {
    Instrument i = Tone(Wave::Saw, 0.004f, 0.1f, 0, 0.05f, gain);
    i.cutoff = 300;
    i.cutoffEnv = 2500;
    i.filterDecay = 0.04f;
    i.resonance = 0.6f;
    i.sweep = 12;
    i.sweepTime = 0.05f;
    return {i, At(at, 0.06, midi)};
}

// The swish starts at once and the bloop 35 ms later, so the cut is heard before the pop. The
// optional squelch enters at 30 ms, two octaves below the bloop: a midi of 67 puts it at 43.
EffectDesign Slice(const std::string& entry, const std::string& clip, double seconds, float brightness, Wave wave,
                   float midi, bool squelch) {
    EffectDesign d{entry, clip, seconds, 0.8f, {}};
    d.layers.push_back(Swish(brightness, 0.9f));
    d.layers.push_back(Bloop(wave, midi, 9, 0.035, 0.8f));
    if (squelch) d.layers.push_back(Squelch(midi - 24, 0.03, 0.5f));
    return d;
}

// A bright bell-like ping, for sparkles over the jingles.
Layer Sparkle(double at, float midi, float gain) {
    Instrument i = Tone(Wave::Sine, 0.002f, 0.25f, 0, 0.15f, gain);
    return {i, At(at, 0.05, midi)};
}

Instrument Lead(float gain) {
    Instrument i = Tone(Wave::Square, 0.004f, 0.1f, 0.6f, 0.09f, gain);
    i.pulseWidth = 0.3f;
    i.cutoff = 2400;
    i.cutoffEnv = 2500;
    i.filterDecay = 0.1f;
    return i;
}

Instrument Chime(float gain) {
    Instrument i = Tone(Wave::Triangle, 0.003f, 0.3f, 0.3f, 0.2f, gain);
    return i;
}

// Rising notes, `gap` apart, each with a chime an octave up.
void Arpeggio(std::vector<Layer>& out, const std::vector<float>& midis, double start, double gap, double held,
              float gain) {
    // With start 0 and gap 0.12, four notes begin at 0, 0.12, 0.24 and 0.36 s; a held time shorter
    // than the gap releases each note before the next begins. Layers are appended, so what out
    // already holds stays.
    for (size_t k = 0; k < midis.size(); ++k) {
        const double at = start + gap * static_cast<double>(k);
        out.push_back({Lead(gain), At(at, held, midis[k])});
        out.push_back({Chime(gain * 0.6f), At(at, held, midis[k] + 12)});
    }
}

EffectDesign Button() {
    EffectDesign d{"button", "button", 0.12, 0.7f, {}};
    Instrument pop = Tone(Wave::Sine, 0.002f, 0.05f, 0, 0.03f, 1);
    pop.sweep = -7;  // a quick upward blip
    pop.sweepTime = 0.03f;
    d.layers.push_back({pop, At(0, 0.02, 81)});
    Instrument tick = Tone(Wave::Triangle, 0.001f, 0.02f, 0, 0.015f, 0.3f);
    d.layers.push_back({tick, At(0, 0.005, 93)});
    return d;
}

EffectDesign HpLost() {
    EffectDesign d{"hpLost", "hp_lost", 0.45, 0.9f, {}};
    Instrument ouch = Tone(Wave::Square, 0.004f, 0.1f, 0.6f, 0.1f, 0.8f);
    ouch.pulseWidth = 0.35f;
    ouch.cutoff = 1800;
    ouch.cutoffEnv = 2000;
    ouch.vibratoRate = 14;
    ouch.vibratoDepth = 0.4f;
    d.layers.push_back({ouch, At(0.0, 0.28, 76, 1, 67)});
    Instrument thump = Tone(Wave::Sine, 0.002f, 0.16f, 0, 0.05f, 1);
    thump.sweep = 14;
    thump.sweepTime = 0.07f;
    d.layers.push_back({thump, At(0, 0.05, 40)});
    return d;
}

EffectDesign Victory() {
    EffectDesign d{"victory", "victory", 2.2, 0.9f, {}};
    Arpeggio(d.layers, {72, 76, 79, 84}, 0, 0.12, 0.09, 0.55f);
    // The held chord, with a little vibrato to make it sing.
    for (float m : {84.0f, 88.0f, 91.0f}) {
        Instrument hold = Lead(0.32f);
        hold.env = {0.01f, 0.3f, 0.55f, 0.6f};
        hold.vibratoRate = 5.5f;
        hold.vibratoDepth = 0.15f;
        hold.vibratoDelay = 0.2f;
        // The chord enters just after the arpeggio's last note is let go, at 0.36 + 0.09 = 0.45 s.
        // Held until 1.4 s with a 0.6 s release, it ends at 2.0 s, inside the effect's 2.2 s.
        d.layers.push_back({hold, At(0.5, 0.9, m)});
    }
    Instrument bass = Tone(Wave::Triangle, 0.004f, 0.2f, 0.6f, 0.4f, 0.7f);
    bass.subOctave = 0.3f;
    d.layers.push_back({bass, At(0, 0.4, 48)});
    d.layers.push_back({bass, At(0.5, 0.9, 48)});
    const float sparkles[] = {96, 100, 103, 108, 103, 108};
    for (int k = 0; k < 6; ++k) d.layers.push_back(Sparkle(0.55 + 0.11 * k, sparkles[k], 0.25f));
    return d;
}

EffectDesign Lose() {
    // Long enough for the last wah and the bass under it to ring out (they end at 1.95 s).
    EffectDesign d{"lose", "lose", 2.1, 0.9f, {}};
    // Four sliding-down "wah"s, the last one long and wobbly: sorry, not sad.
    const float notes[] = {67, 66, 65, 64};
    for (int k = 0; k < 4; ++k) {
        Instrument wah = Tone(Wave::Saw, 0.02f, 0.15f, 0.7f, 0.12f, 0.6f);
        wah.cutoff = 500;
        wah.cutoffEnv = 1800;
        wah.filterDecay = 0.12f;
        wah.detune = 6;
        const bool last = k == 3;
        if (last) {
            wah.vibratoRate = 6;
            wah.vibratoDepth = 0.35f;
            wah.vibratoDelay = 0.1f;
            wah.env.release = 0.3f;
        }
        d.layers.push_back({wah, At(0.3 * k, last ? 0.75 : 0.22, notes[k], 1, last ? notes[k] - 1 : 0)});
    }
    Instrument bass = Tone(Wave::Triangle, 0.01f, 0.2f, 0.6f, 0.3f, 0.6f);
    d.layers.push_back({bass, At(0.9, 0.75, 40)});
    return d;
}

EffectDesign Combo(bool super) {
    EffectDesign d{super ? "super_combo" : "combo", super ? "super_combo" : "combo", super ? 0.9 : 0.6, 0.9f, {}};
    if (super) {
        Arpeggio(d.layers, {72, 76, 79, 84, 88, 91}, 0, 0.065, 0.06, 0.5f);
        for (int k = 0; k < 4; ++k) d.layers.push_back(Sparkle(0.4 + 0.07 * k, 103.0f + 2 * k, 0.22f));
    } else {
        Arpeggio(d.layers, {79, 83, 86, 91}, 0, 0.07, 0.06, 0.5f);
    }
    return d;
}

EffectDesign Obstacle() {
    // Metal, not a virus: a bright clink that rings a little.
    EffectDesign d{"slice_obstacle", "slice_obstacle", 0.35, 0.8f, {}};
    d.layers.push_back(Swish(1.2f, 0.6f));
    for (float m : {88.0f, 95.0f}) {
        Instrument clink = Tone(Wave::Square, 0.001f, 0.2f, 0, 0.1f, 0.45f);
        clink.pulseWidth = 0.2f;
        clink.detune = 17;
        clink.cutoff = 5000;
        d.layers.push_back({clink, At(0.02, 0.02, m)});
    }
    return d;
}

// Samples a renderer hands back, or silence of the same length when there are none to make.
engine::AudioClipRef Clip(const std::string& name, size_t frames) {
    // The samples are left untouched, because Queue compares their count with frames. The length
    // follows from the frame count, so 5292 frames at 44100 Hz give 0.12 s.
    engine::AudioClipRef clip = ArtClip(name, 0);
    clip->sampleRate = kSoundRate;
    clip->length = static_cast<float>(static_cast<double>(frames) / kSoundRate);
    return clip;
}

// `whenPlayed`: only once something first plays it.
template <class Work>  // a ClipRenderer::Job or ClipRenderer::Steps
void Queue(const engine::AudioClipRef& clip, size_t frames, Work work, bool whenPlayed = false) {
    // Rendered already (an earlier scene in this run): nothing to do again.
    if (clip->samples.size() == frames || clip->onDevice) return;
    auto& audio = engine::Engine::current().module<engine::AudioModule>();
    if (whenPlayed)
        audio.RenderWhenFirstPlayed(clip, std::move(work));
    else
        audio.RenderInBackground(clip, std::move(work));
}

}  // namespace

std::vector<EffectDesign> EffectDesigns() {
    std::vector<EffectDesign> list;
    list.push_back(Combo(false));
    list.push_back(Combo(true));
    list.push_back(HpLost());
    list.push_back(Lose());
    list.push_back(Victory());
    // The four big kinds (ids 7 to 10) get a deeper note and a splat.
    list.push_back(Slice("slice_1", "slice_1", 0.25, 0.9f, Wave::Triangle, 67, true));
    list.push_back(Slice("slice_2", "slice_2", 0.25, 0.85f, Wave::Triangle, 64, true));
    list.push_back(Slice("slice_3", "slice_3", 0.28, 0.8f, Wave::Square, 62, true));
    list.push_back(Slice("slice_4", "slice_4", 0.3, 0.75f, Wave::Square, 60, true));
    list.push_back(Obstacle());
    // The six small kinds climb a pentatonic scale, so a run of cuts sounds like a tune.
    const float pentatonic[] = {72, 74, 76, 79, 81, 84};
    for (int k = 0; k < 6; ++k) {
        const std::string name = "slice_virus" + std::to_string(k + 1);
        // k / 2 is integer division, so lengths step up in pairs: 0.3, 0.3, 0.325, 0.325, 0.35,
        // 0.35 s. Sine and triangle alternate, starting with sine for slice_virus1, and brightness
        // climbs from 1.0 to 1.25.
        list.push_back(Slice(name, name, 0.3 + 0.025 * (k / 2), 1.0f + 0.05f * static_cast<float>(k),
                             k % 2 ? Wave::Triangle : Wave::Sine, pentatonic[k], false));
    }
    list.push_back(Button());
    return list;
}

std::vector<TuneDesign> TuneDesigns() {
    return {{"BGM", "bgm_default", "music/bgm_default.tune", 0.5f},
            {"BGM_VietNam", "bgm_lantern", "music/bgm_lantern.tune", 0.5f},
            {"BGM_Global", "bgm_global", "music/bgm_global.tune", 0.5f}};
}

std::vector<float> RenderEffect(const EffectDesign& design) {
    return engine::synth::RenderLayers(design.layers, design.seconds, kSoundRate, kSoundRms, kSoundPeak);
}

// Both failures, text that cannot be loaded and a parse error, are logged and come back as
// nullopt, which the caller must check before using the song.
std::optional<engine::synth::Song> LoadTune(const TuneDesign& design) {
    const auto text = engine::Resources::LoadText(design.resource);
    if (!text) {
        engine::Log::Error("Sounds: no tune " + design.resource);
        return std::nullopt;
    }
    engine::synth::SongParse parsed = engine::synth::ParseSong(*text);
    if (!parsed.ok()) {
        engine::Log::Error("Sounds: " + design.resource + " " + parsed.error);
        return std::nullopt;
    }
    return std::move(parsed.song);
}

std::vector<float> RenderTune(const engine::synth::Song& song, const std::atomic<bool>* cancel) {
    std::vector<float> out = engine::synth::RenderSong(song, kSoundRate, cancel);
    engine::synth::RemoveDc(out, kSoundRate, true);
    engine::synth::Normalize(out, kSoundRate, kSoundRms, kSoundPeak);
    return out;
}

engine::ClipRenderer::Steps TuneSteps(engine::synth::Song song) {
    // About a millisecond of mixing a step where it is slowest (the browser).
    constexpr size_t kNotesPerStep = 16;
    auto render = std::make_shared<engine::synth::SongRender>(std::move(song), kSoundRate);
    // The notes, then the filter and the level, each a whole pass of its own.
    return [render, pass = 0](std::vector<float>& out) mutable {
        switch (pass) {
            case 0:
                if (render->Step(kNotesPerStep)) {
                    out = render->Take();
                    render.reset();
                    pass = 1;
                }
                return false;
            case 1:
                engine::synth::RemoveDc(out, kSoundRate, true);
                pass = 2;
                return false;
            default:
                engine::synth::Normalize(out, kSoundRate, kSoundRms, kSoundPeak);
                return true;
        }
    };
}

AudioSettingsRef MakeSoundSettings() {
    auto settings = std::make_shared<AudioSettings>();
    auto entry = [&](const std::string& name) -> AudioContent* {
        for (const auto& e : AudioSettings::kEntries)
            if (name == e.name) return &(*settings.*e.content);
        return nullptr;
    };
    const auto effects = ArtMixer("Effects");
    const auto music = ArtMixer("Music");
    for (EffectDesign& d : EffectDesigns()) {
        const size_t frames = engine::synth::FramesOf(d.seconds, kSoundRate);
        auto clip = Clip(d.clip, frames);
        if (AudioContent* e = entry(d.entry)) *e = {clip, d.volume, effects};
        Queue(clip, frames, [d = std::move(d)](const std::atomic<bool>&) { return RenderEffect(d); });
    }
    for (const TuneDesign& t : TuneDesigns()) {
        std::optional<engine::synth::Song> song = LoadTune(t);
        // A broken tune leaves its entry a second of silence rather than no music entry at all.
        const size_t frames = song ? song->lengthSamples(kSoundRate) : static_cast<size_t>(kSoundRate);
        auto clip = Clip(t.clip, frames);
        if (AudioContent* e = entry(t.entry)) *e = {clip, t.volume, music};
        // One tune plays at a time: each is rendered when it is first chosen, not all at start.
        if (song)
            Queue(clip, frames, TuneSteps(std::move(*song)), true);
        else
            clip->samples.assign(frames, 0.0f);
    }
    return settings;
}

}  // namespace Quellora::content
