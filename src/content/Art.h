#pragma once
// Named art and sound handles of the authored world. Each name gives the same
// handle for the whole run, so the look (procedural textures, synthesised PCM)
// can be filled in later without touching the scenes that hold the handles.
#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace Quellora::content {

// A sprite by name; made empty (no texture) on first use.
engine::SpriteRef ArtSprite(const std::string& name);
// Every sprite name asked for so far.
std::vector<std::string> ArtSpriteNames();
// A material by name; `color` applies only when the material is first made.
engine::MaterialRef ArtMaterial(const std::string& name, engine::Color color = engine::Color::White());
// A sound clip by name; `lengthSeconds` applies only when the clip is first made.
engine::AudioClipRef ArtClip(const std::string& name, float lengthSeconds);
engine::AudioMixerGroupRef ArtMixer(const std::string& name);

// Reads the drawings of `dir`/manifest.json for `pixelsPerUnit` and gives each named
// sprite its picture (drawn when first shown), size and pivot. Returns how many were filled.
// Drawings are kept in the running engine's cache folder, so the next start need not draw them.
int LoadArt(const std::string& dir, float pixelsPerUnit);

}  // namespace Quellora::content
