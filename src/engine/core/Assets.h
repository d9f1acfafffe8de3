#pragma once
// Shared asset handles: sprites, materials, audio clips and mixer groups.
// Content makes them (procedurally) at start-up; game code only passes them on.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// An RGBA8 picture in memory; the renderer uploads it when there is a window.
struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // width * height * 4
};
using TextureRef = std::shared_ptr<Texture>;

struct Sprite {
    std::string name;
    TextureRef texture;         // none: drawn as nothing
    float pixelsPerUnit = 100;  // world size = texture size / pixelsPerUnit
    Vector2 pivot{0.5f, 0.5f};  // 0..1 within the picture
};
using SpriteRef = std::shared_ptr<Sprite>;

struct Material {
    std::string name;
    Color color = Color::White();
    TextureRef texture;
};
using MaterialRef = std::shared_ptr<Material>;

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    int sampleRate = 44100;
    std::vector<float> samples;  // mono PCM in [-1, 1]
    // The sound device converted the samples and keeps the only copy (`samples` is then empty).
    bool onDevice = false;
};
using AudioClipRef = std::shared_ptr<AudioClip>;

struct AudioMixerGroup {
    std::string name;
    float volume = 1;
};
using AudioMixerGroupRef = std::shared_ptr<AudioMixerGroup>;

template <class T, class... A>
std::shared_ptr<T> MakeAsset(A&&... a) {
    return std::make_shared<T>(T{std::forward<A>(a)...});
}

}  // namespace engine
