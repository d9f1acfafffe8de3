#pragma once
// A small subtractive synthesiser: an instrument is oscillators (or noise)
// through a resonant filter, shaped by an envelope, with an optional pitch
// sweep and vibrato. Notes are added into a mono buffer; rendering is plain
// arithmetic on caller-owned buffers, so it runs on any thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::synth {

enum class Wave : int32_t { Sine = 0, Triangle = 1, Square = 2, Saw = 3, Noise = 4 };

// Attack, decay and release in seconds; sustain is a level in 0..1.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.08f;
};

struct Instrument {
    Wave wave = Wave::Sine;
    float pulseWidth = 0.5f;  // duty of the square wave
    // A second oscillator this many cents above the first (0: only one), for a wider tone.
    float detune = 0;
    float subOctave = 0;  // level of a sine an octave below
    float noise = 0;      // white noise mixed over the oscillator, 0..1
    Envelope env;
    // Low-pass cut-off in Hz (0: open); it starts `cutoffEnv` Hz higher and
    // falls back over `filterDecay` seconds, which makes plucks and swishes.
    float cutoff = 0;
    float cutoffEnv = 0;
    float filterDecay = 0.1f;
    float resonance = 0;  // 0..0.95
    float highpass = 0;   // Hz, 0: none
    // The pitch starts `sweep` semitones away and glides home over `sweepTime`.
    float sweep = 0;
    float sweepTime = 0.05f;
    float vibratoRate = 0;   // Hz
    float vibratoDepth = 0;  // semitones
    float vibratoDelay = 0;  // seconds before the vibrato sets in
    float gain = 1;
    // The note a drum hit ("x") plays, in MIDI numbers.
    int pitch = 60;
};

struct Note {
    double start = 0;       // seconds from the buffer's start
    double held = 0.1;      // seconds until the release begins
    float frequency = 440;  // Hz
    float velocity = 1;
    // A glide to this frequency over the held time (0: none).
    float glideTo = 0;
};

// Hz of a MIDI note number (69 is A4 at 440 Hz).
float MidiToHz(float midi);
// Seconds a note sounds, its release included.
double NoteLength(const Instrument& instrument, const Note& note);
// Envelope level `t` seconds into a note held `held` seconds.
float EnvelopeLevel(const Envelope& env, double t, double held);

// Adds the note into `out` at `sampleRate`. Samples past the end wrap round to
// the start when `wrap` (a loop's tail), else they are dropped. `seed` makes
// the noise of each note different but the same on every run.
void AddNote(const Instrument& instrument, const Note& note, int sampleRate, std::vector<float>& out, bool wrap,
             uint32_t seed);

// Finishing touches for a rendered clip.
// Takes out any DC with a gentle high-pass (`kDcCutoffHz`): an offset dies away within a few
// tens of milliseconds, so a silent tail rests at 0. A loop's filter starts as it would after
// one time round, so the seam stays where it was.
constexpr float kDcCutoffHz = 15;
void RemoveDc(std::vector<float>& samples, int sampleRate, bool loop = false);
// Raised-cosine fades over `samples` at each end, so a clip starts and stops at 0.
void FadeEnds(std::vector<float>& samples, int fadeSamples);
float Peak(const std::vector<float>& samples);
float Rms(const std::vector<float>& samples);
// The loudest RMS over windows of `window` samples (how loud a short sound feels).
float WindowedRmsPeak(const std::vector<float>& samples, int window);
// Scales to `targetRms` of loudest-window RMS (50 ms windows), then lower if
// the peak would pass `peakCeiling`. Returns the gain applied.
float Normalize(std::vector<float>& samples, int sampleRate, float targetRms, float peakCeiling);

// One note of one instrument, the building block of a sound effect.
struct Layer {
    Instrument instrument;
    Note note;
};
// Mixes the layers into `seconds` of sound, then takes out any DC, fades both
// ends over `fadeSeconds` and normalises (see Normalize).
std::vector<float> RenderLayers(const std::vector<Layer>& layers, double seconds, int sampleRate, float targetRms,
                                float peakCeiling, double fadeSeconds = 0.004);
// Sample frames of `seconds` at `sampleRate`, as RenderLayers makes them.
size_t FramesOf(double seconds, int sampleRate);

// 16-bit mono PCM WAV bytes of the samples (for tools that listen or measure).
std::string EncodeWav(const std::vector<float>& samples, int sampleRate);

}  // namespace engine::synth
