/*
 * Makes sound from numbers: AddNote() renders one note and adds it to a buffer, so calls can be
 * layered or wrapped round a loop. Each sample passes through pitch movement, oscillators, noise,
 * low-pass, high-pass and envelope in that order. The remaining functions work on finished
 * buffers: removing the constant offset, fading the ends, measuring and setting loudness, and
 * writing a WAV. RenderLayers() shows the order they are meant to run in. Nothing is kept between
 * calls, and noise comes from the caller's seed, so equal input gives equal output.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::synth {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Below these an envelope edge is a click, whatever the instrument asks for.
constexpr float kMinAttack = 0.001f;
// NoteLength() and EnvelopeLevel() must both use this floor through safeRelease(), or the rendered
// length and the end of the fade would disagree.
constexpr float kMinRelease = 0.005f;

float safeAttack(const Envelope& e) { return std::max(e.attack, kMinAttack); }
float safeRelease(const Envelope& e) { return std::max(e.release, kMinRelease); }

// Band-limited step correction for the saw and square edges.
double polyBlep(double t, double dt) {
    // Rounds off the jump within one sample on either side of phase 0, where t is the phase and dt
    // its step per sample. Just after the edge it runs from -1 up to 0, just before it from 0 up
    // to 1; elsewhere the wave is left alone. Without it the hard edge would fold harsh overtones
    // back into hearing range.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Xorshift: each value follows from the last, and a state of 0 would stay 0 for good, so the
// caller must start it with something else. The result lies between -1 and 1.
double whiteNoise(uint32_t& rng) {
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    return static_cast<double>(rng) / 2147483648.0 - 1.0;
}

// Phase runs from 0 up to 1 for one cycle, and dt is the share of a cycle that one sample takes.
struct Oscillator {
    double phase = 0;
    float next(Wave wave, double dt, float pulseWidth, uint32_t& rng) {
        double v = 0;
        switch (wave) {
            case Wave::Sine:
                v = std::sin(2 * kPi * phase);
                break;
            case Wave::Triangle:
                v = 4.0 * std::abs(phase - 0.5) - 1.0;
                break;
            case Wave::Saw:
                // The saw falls by 2 as the phase wraps, so the correction is subtracted.
                v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
                break;
            case Wave::Square: {
                const double pw = std::clamp<double>(pulseWidth, 0.05, 0.95);
                v = phase < pw ? 1.0 : -1.0;
                // The square has two edges: up at phase 0, where the correction is added, and down
                // at pw, where it is subtracted. The fmod shifts the phase so that the falling
                // edge sits at 0 as polyBlep() expects; with pw 0.25, phase 0.25 becomes 0.
                v += polyBlep(phase, dt);
                v -= polyBlep(std::fmod(phase + 1.0 - pw, 1.0), dt);
                break;
            }
            case Wave::Noise:
                v = whiteNoise(rng);
                break;
        }
        phase += dt;
        if (phase >= 1.0) phase -= std::floor(phase);
        return static_cast<float>(v);
    }
};

// Zero-delay-feedback state-variable low-pass: stays stable while its cut-off moves.
struct LowPass {
    double ic1 = 0, ic2 = 0, g = 0, k = 2, a1 = 0, a2 = 0, a3 = 0;
    void set(double cutoff, double resonance, int rate) {
        // The upper limit keeps tan() away from its pole at half the sample rate. Only
        // coefficients change here; ic1 and ic2 carry on, so the cut-off can move during a note
        // without a jump.
        cutoff = std::clamp(cutoff, 20.0, rate * 0.45);
        g = std::tan(kPi * cutoff / rate);
        // Damping: resonance 0 gives 2, and 0.95 gives 0.1. It never reaches 0, where the filter
        // would ring without end.
        k = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.95);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double process(double v0) {
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return v2;
    }
};
}  // namespace

// Note 69 is 440 Hz and 12 notes double it: 81 gives 880 Hz, 60 about 261.6 Hz.
float MidiToHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

double NoteLength(const Instrument& instrument, const Note& note) {
    return std::max(note.held, 0.0) + safeRelease(instrument.env);
}

float EnvelopeLevel(const Envelope& env, double t, double held) {
    const double a = safeAttack(env), d = std::max(env.decay, 0.0f), r = safeRelease(env);
    const double s = std::clamp(env.sustain, 0.0f, 1.0f);
    // Level while the note is held: a straight rise to 1, then a curve that falls fast at first
    // and eases into sustain. Halfway through the decay with sustain 0.5 it is 0.5 + 0.5 * 0.25 =
    // 0.625. With no decay it stays at 1 and sustain plays no part.
    auto level = [&](double u) {
        if (u <= 0) return 0.0;
        if (u < a) return u / a;
        if (d > 0 && u < a + d) {
            const double x = 1.0 - (u - a) / d;
            return s + (1.0 - s) * x * x;
        }
        return d > 0 ? s : 1.0;
    };
    if (t < held) return static_cast<float>(level(t));
    const double x = (t - held) / r;
    if (x >= 1.0) return 0.0f;
    // Falls from wherever the note was when it was let go, smoothly down to 0.
    return static_cast<float>(level(held) * (1.0 - x) * (1.0 - x));
}

void AddNote(const Instrument& in, const Note& note, int sampleRate, std::vector<float>& out, bool wrap,
             uint32_t seed) {
    // Written as !(x > 0) so that a NaN frequency is refused along with 0 and negative ones.
    if (out.empty() || sampleRate <= 0 || !(note.frequency > 0)) return;
    const double rate = sampleRate;
    const long long first = std::llround(note.start * rate);
    // Hold and release together; the envelope is 0 from there on, so nothing is cut off.
    const long long count = static_cast<long long>(std::ceil(NoteLength(in, note) * rate));
    const long long size = static_cast<long long>(out.size());
    const double held = std::max(note.held, 0.0);

    Oscillator osc, osc2, sub;
    // Scrambles the seed so that neighbouring ones start far apart. The check below keeps
    // whiteNoise() out of its stuck state of 0.
    uint32_t rng = seed * 2654435761u + 0x9e3779b9u;
    if (rng == 0) rng = 1;
    LowPass lp;
    double hpState = 0, hpPrev = 0;
    const double hpCoef = in.highpass > 0 ? std::exp(-2 * kPi * in.highpass / rate) : 0;
    const float detuneRatio = std::pow(2.0f, in.detune / 1200.0f);
    // The glide is even in pitch rather than in Hz: from 220 to 440 it passes 311 Hz halfway. A
    // target of 0 means no glide.
    const double glideRatio = note.glideTo > 0 ? std::log(note.glideTo / note.frequency) : 0;

    for (long long i = 0; i < count; ++i) {
        long long at = first + i;
        if (wrap) {
            // In a buffer of 1000, position 1010 lands on 10. C++ keeps the sign in a remainder,
            // so -3 stays -3 and needs size added to reach 997. A note longer than the buffer goes
            // round more than once.
            at %= size;
            if (at < 0) at += size;
        } else if (at < 0) {
            continue;
        } else if (at >= size) {
            break;
        }
        const double t = i / rate;
        double semis = 0;
        // Starts the full sweep away and eases in to the note: a sweep of 12 is down to 3
        // semitones at half time. A sweep time of 0 never enters, so it never divides by 0.
        if (in.sweep != 0 && t < in.sweepTime) {
            const double x = 1.0 - t / in.sweepTime;
            semis += in.sweep * x * x;
        }
        if (in.vibratoDepth > 0 && t > in.vibratoDelay) {
            // Depth grows over 0.15 s and the sine starts at 0, so the pitch does not jump when
            // the delay ends.
            const double fadeIn = std::min(1.0, (t - in.vibratoDelay) / 0.15);
            semis += in.vibratoDepth * fadeIn * std::sin(2 * kPi * in.vibratoRate * (t - in.vibratoDelay));
        }
        double freq = note.frequency * std::pow(2.0, semis / 12.0);
        // The target is reached at the end of the hold, and min() keeps the pitch there through
        // the release.
        if (glideRatio != 0 && held > 0) freq *= std::exp(glideRatio * std::min(t / held, 1.0));
        const double dt = std::min(freq / rate, 0.5);

        double v = osc.next(in.wave, dt, in.pulseWidth, rng);
        // The average of both oscillators, so detuning does not make the note louder. Detune is in
        // cents: 100 makes the second one a semitone higher.
        if (in.detune != 0) v = 0.5 * (v + osc2.next(in.wave, dt * detuneRatio, in.pulseWidth, rng));
        if (in.subOctave > 0) v += in.subOctave * sub.next(Wave::Sine, dt * 0.5, 0.5f, rng);
        if (in.noise > 0) v = v * (1.0 - in.noise) + in.noise * whiteNoise(rng);
        if (in.cutoff > 0) {
            // The moving cut-off is recomputed once in 16 samples, as tan() and exp() for every
            // sample would cost far more. The filter itself still runs on each one.
            if ((i & 15) == 0) {
                const double c = in.cutoff + in.cutoffEnv * std::exp(-t / std::max(in.filterDecay, 0.001f));
                lp.set(c, in.resonance, sampleRate);
            }
            v = lp.process(v);
        }
        if (hpCoef > 0) {
            // One-pole high-pass: what is left after the slow part is taken away.
            hpState = hpCoef * (hpState + v - hpPrev);
            hpPrev = v;
            v = hpState;
        }
        const double env = EnvelopeLevel(in.env, t, held);
        out[static_cast<size_t>(at)] += static_cast<float>(v * env * in.gain * note.velocity);
    }
}

void RemoveDc(std::vector<float>& samples, int sampleRate, bool loop) {
    if (samples.empty() || sampleRate <= 0) return;
    // One pole and one zero at DC: y[n] = x[n] - x[n-1] + r * y[n-1]. Taking the mean away
    // instead leaves silence resting at minus the mean.
    const double r = std::exp(-2 * kPi * kDcCutoffHz / sampleRate);
    double prevIn = 0, prevOut = 0;
    auto step = [&](float x) {
        prevOut = x - prevIn + r * prevOut;
        prevIn = x;
        return prevOut;
    };
    // A first pass over the loop only settles the filter and changes no samples. The second then
    // starts from the state the loop's end leaves, so the seam gets no step.
    if (loop)
        for (float s : samples) step(s);
    for (float& s : samples) s = static_cast<float>(step(s));
}

void FadeEnds(std::vector<float>& samples, int fadeSamples) {
    // At most half the buffer, so the two fades never overlap; in a clip of 10 samples a fade of 8
    // becomes 5.
    const size_t n = std::min(static_cast<size_t>(std::max(fadeSamples, 0)), samples.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n)));
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
}

float Peak(const std::vector<float>& samples) {
    float p = 0;
    for (float s : samples) p = std::max(p, std::abs(s));
    return p;
}

float Rms(const std::vector<float>& samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

// The loudest stretch rather than the average over all: {0, 0, 1, 1} with a window of 2 gives 1,
// where Rms() gives about 0.71. Silence after a short sound therefore doesn't make it count as
// quiet.
float WindowedRmsPeak(const std::vector<float>& samples, int window) {
    if (samples.empty() || window <= 0) return 0;
    const size_t w = std::min(static_cast<size_t>(window), samples.size());
    double sum = 0, best = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
        // Takes out the sample that just left the window, so the cost doesn't grow with the
        // window's size. Sums are compared below only once the window is full.
        if (i >= w) sum -= static_cast<double>(samples[i - w]) * samples[i - w];
        if (i + 1 >= w) best = std::max(best, sum);
    }
    return static_cast<float>(std::sqrt(std::max(best, 0.0) / static_cast<double>(w)));
}

float Normalize(std::vector<float>& samples, int sampleRate, float targetRms, float peakCeiling) {
    const float loud = WindowedRmsPeak(samples, std::max(1, sampleRate / 20));
    const float peak = Peak(samples);
    if (loud <= 0 || peak <= 0) return 1;
    // The smaller gain wins, so the peak ceiling holds even if the loudness target is missed. With
    // loudness 0.1, target 0.2, peak 0.8 and ceiling 0.9 the choice is between 2 and 1.125, and
    // 1.125 is used.
    const float gain = std::min(targetRms / loud, peakCeiling / peak);
    for (float& s : samples) s *= gain;
    return gain;
}

size_t FramesOf(double seconds, int sampleRate) {
    // A negative time becomes 0 before the cast, which would otherwise turn it into a huge size.
    return static_cast<size_t>(std::max<long long>(0, std::llround(seconds * sampleRate)));
}

std::vector<float> RenderLayers(const std::vector<Layer>& layers, double seconds, int sampleRate, float targetRms,
                                float peakCeiling, double fadeSeconds) {
    std::vector<float> out(FramesOf(seconds, sampleRate), 0.0f);
    uint32_t seed = 1;
    for (const Layer& l : layers) AddNote(l.instrument, l.note, sampleRate, out, false, seed++);
    // The offset goes before the fade, as the filter would lift faded ends off zero again.
    // Loudness is set last because both steps change it, and scaling leaves a zero at zero.
    RemoveDc(out, sampleRate);
    FadeEnds(out, static_cast<int>(std::lround(fadeSeconds * sampleRate)));
    Normalize(out, sampleRate, targetRms, peakCeiling);
    return out;
}

std::string EncodeWav(const std::vector<float>& samples, int sampleRate) {
    std::string out;
    // Bytes are written one by one, lowest first, as WAV requires, whatever the machine's own
    // order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out += "RIFF";
    // The size counts what follows this field: 100 samples make 200 data bytes, 236 here and a
    // file of 244.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame and bits per sample: mono 16-bit takes 2 bytes a
    // frame.
    u32(static_cast<uint32_t>(sampleRate * 2));
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (float s : samples) {
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // Going through int16_t first keeps the sign in two's complement: -1 becomes -32767,
        // written as 0x8001.
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    return out;
}

}  // namespace engine::synth
