#pragma once
// Tunes written as text: a tempo, instruments, patterns of steps and the order
// the patterns play in (the format is described in resources/music/README.md).
// A parsed tune renders to one clip that loops on a bar.
#include <atomic>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"

namespace engine::synth {

struct SongInstrument {
    std::string name;
    Instrument sound;
    float gate = 0.85f;  // share of a note's steps it is held before its release
};

struct PatternNote {
    int instrument = 0;  // index into Song::instruments
    int step = 0;        // from the pattern's start
    int steps = 1;       // length, holds included
    float midi = 60;
    float velocity = 1;
};

struct Pattern {
    std::string name;
    int steps = 0;  // whole bars
    std::vector<PatternNote> notes;
};

struct Song {
    float tempo = 120;  // beats per minute
    int beatsPerBar = 4;
    int stepsPerBeat = 4;
    float swing = 0;  // every second step starts this share of a step late
    std::vector<SongInstrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<int> order;  // indices into patterns

    int stepsPerBar() const { return beatsPerBar * stepsPerBeat; }
    int totalSteps() const;
    double stepSeconds() const { return 60.0 / tempo / stepsPerBeat; }
    // Sample frames of the whole tune at `sampleRate`: the loop's length.
    size_t lengthSamples(int sampleRate) const;
};

struct SongParse {
    Song song;
    // Empty on success, else "line N: what is wrong" for the first fault.
    std::string error;
    bool ok() const { return error.empty(); }
};

SongParse ParseSong(const std::string& text);

// Mixes the tune into exactly lengthSamples() frames; the tails of the last
// notes wrap round to the start, so the clip loops without a seam. Stops early
// (returning what it has) when `cancel` turns true.
std::vector<float> RenderSong(const Song& song, int sampleRate, const std::atomic<bool>* cancel = nullptr);

// RenderSong a few notes at a time, for a render that must share the thread it runs on.
class SongRender {
public:
    SongRender(Song song, int sampleRate);
    // Mixes up to `notes` more notes; true once the whole tune is in.
    bool Step(size_t notes);
    // The samples so far (all of them once Step said so); the render is spent after.
    std::vector<float> Take() { return std::move(out_); }

private:
    Song song_;
    int sampleRate_;
    std::vector<float> out_;
    size_t order_ = 0, note_ = 0;
    int patternStart_ = 0;
    uint32_t seed_ = 1;
    bool begun_ = false;
};

}  // namespace engine::synth
