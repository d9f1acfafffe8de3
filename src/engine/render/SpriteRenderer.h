#pragma once
// A picture in the world, tinted and flipped.
#include <cstdint>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class SpriteRenderer;

// Something that decides a sprite's colour as time goes on (a fade), asked only
// when the colour is read: thousands of fading sprites that nothing draws or looks
// at cost nothing per frame. Each answer carries the stamp of the moment it was
// given (SpriteRenderer::NextStamp), so the sprite knows which came last: a colour
// set by code, or the source's.
class TintSource {
public:
    virtual ~TintSource() = default;
    // The colour last given under `key`; false while it has given none.
    virtual bool tintOf(uint32_t key, Color& out, uint64_t& stamp) const = 0;
};

// The same for a ceiling on the opacity (an effect that dims its sprite on top of
// whatever colour it has). A later ceiling is never above an earlier one, so only
// the last one given since the colour was last set counts.
class AlphaCap {
public:
    virtual ~AlphaCap() = default;
    virtual bool capOf(uint32_t key, float& out, uint64_t& stamp) const = 0;
};

class SpriteRenderer : public Renderer {
public:
    SpriteRef sprite;
    bool flipX = false, flipY = false;
    // World size before the object's scale: the picture's pixels over pixelsPerUnit.
    Vector2 size() const;

    // The colour it is drawn with, as its tint source and alpha cap have it now.
    Color color() const;
    // Overrides the source's colour until the source gives its next one.
    void setColor(Color c) {
        color_ = c;
        colorStamp_ = NextStamp();
    }
    void setAlpha(float a) {
        Color c = color();
        c.a = a;
        setColor(c);
    }

    // One source and one cap at a time; a new one replaces the old. Releasing keeps
    // the last colour (or ceiling) it gave, as if it had been written in.
    void setTintSource(const TintSource* source, uint32_t key) {
        tint_ = source;
        tintKey_ = key;
    }
    const TintSource* tintSource() const { return tint_; }
    uint32_t tintKey() const { return tintKey_; }
    void releaseTintSource(const TintSource* source);
    void setAlphaCap(const AlphaCap* cap, uint32_t key) {
        cap_ = cap;
        capKey_ = key;
    }
    void releaseAlphaCap(const AlphaCap* cap);

    // Orders colours, sources' answers and ceilings in time: the running engine's
    // renderers count them (RendererModule::NextStamp).
    static uint64_t NextStamp();

private:
    Color color_ = Color::White();
    uint64_t colorStamp_ = 0;
    float ceiling_ = 1;  // the last ceiling a released cap gave
    uint64_t ceilingStamp_ = 0;
    const TintSource* tint_ = nullptr;
    const AlphaCap* cap_ = nullptr;
    uint32_t tintKey_ = 0, capKey_ = 0;
};

}  // namespace engine
