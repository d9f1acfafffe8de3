#pragma once
// The game's sounds: every effect is a small synthesiser design, every
// background track a tune under resources/music/. They are rendered by the audio
// module's renderer (the effects at start-up, a tune when it first plays); the clips'
// lengths are known at once.
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioSettings.h"
#include "engine/audio/ClipRenderer.h"
#include "engine/audio/NotePattern.h"
#include "engine/audio/Synth.h"

namespace Quellora::content {

constexpr int kSoundRate = 44100;
// Every clip is brought to this loudest-50-ms RMS, its peak kept under the
// ceiling, so one sound is not louder than another; the entries' volumes then
// set the mix (music under the effects).
constexpr float kSoundRms = 0.22f;
constexpr float kSoundPeak = 0.89f;

struct EffectDesign {
    std::string entry;  // the AudioSettings entry
    std::string clip;   // the clip's name, as the log shows it
    double seconds = 0;
    float volume = 1;
    std::vector<engine::synth::Layer> layers;
};

struct TuneDesign {
    std::string entry;
    std::string clip;
    std::string resource;  // under resources/
    float volume = 1;
};

std::vector<EffectDesign> EffectDesigns();
std::vector<TuneDesign> TuneDesigns();
std::vector<float> RenderEffect(const EffectDesign& design);
// The tune's song, or none (with an error line) when it is missing or wrong.
std::optional<engine::synth::Song> LoadTune(const TuneDesign& design);
// Renders a loop: wrapped tails, no DC, the common loudness.
std::vector<float> RenderTune(const engine::synth::Song& song, const std::atomic<bool>* cancel = nullptr);
// RenderTune in pieces of a few notes, for a renderer that shares its thread: the same samples.
engine::ClipRenderer::Steps TuneSteps(engine::synth::Song song);

// Every entry filled, its samples queued on the engine's render thread: the
// effects at once, as they are short and wanted soonest; a tune when it is first played.
AudioSettingsRef MakeSoundSettings();

}  // namespace Quellora::content
