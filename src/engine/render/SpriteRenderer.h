#pragma once
// A picture in the world, tinted and flipped.
#include <cstddef>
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
    // The same for a run of keys (a flock's sprites), answered in one call: each answer's
    // stamp, 0 for none.
    virtual void tintsOf(const uint32_t* keys, size_t count, Color* out, uint64_t* stamps) const {
        for (size_t i = 0; i < count; ++i)
            if (!tintOf(keys[i], out[i], stamps[i])) stamps[i] = 0;
    }
};

// The same for a ceiling on the opacity (an effect that dims its sprite on top of
// whatever colour it has). A later ceiling is never above an earlier one, so only
// the last one given since the colour was last set counts.
class AlphaCap {
public:
    virtual ~AlphaCap() = default;
    virtual bool capOf(uint32_t key, float& out, uint64_t& stamp) const = 0;
};

// What decides a sprite's colour: the colour last set, its tint source and alpha cap,
// each answer ordered by its stamp. Kept apart so a flock can hold a copy beside its
// records (SpriteFlock.h) and work the colour out as the sprite itself would.
struct SpriteColor {
    Color color = Color::White();
    uint64_t colorStamp = 0;
    float ceiling = 1;  // the last ceiling a released cap gave
    uint64_t ceilingStamp = 0;
    const TintSource* tint = nullptr;
    const AlphaCap* cap = nullptr;
    uint32_t tintKey = 0, capKey = 0;

    Color resolve() const {
        Color t;
        uint64_t when = 0;
        if (!tint || !tint->tintOf(tintKey, t, when)) when = 0;
        return resolve(t, when);
    }
    // With the tint source's answer asked for already (stamp 0: none given).
    Color resolve(Color t, uint64_t when) const {
        Color c = color;
        uint64_t at = colorStamp;
        if (tint && when > at) {
            c = t;
            at = when;
        }
        float top = ceiling;
        uint64_t topAt = ceilingStamp;
        if (cap) {
            float a = 1;
            uint64_t when = 0;
            if (cap->capOf(capKey, a, when)) {
                top = a;
                topAt = when;
            }
        }
        if (topAt > at && top < c.a) c.a = top;
        return c;
    }
};

class SpriteRenderer : public Renderer {
public:
    SpriteRef sprite;
    bool flipX = false, flipY = false;
    // World size before the object's scale: the picture's pixels over pixelsPerUnit.
    Vector2 size() const;

    // The colour it is drawn with, as its tint source and alpha cap have it now.
    Color color() const { return color_.resolve(); }
    // Overrides the source's colour until the source gives its next one.
    void setColor(Color c) {
        color_.color = c;
        color_.colorStamp = NextStamp();
        colorChanged();
    }
    void setAlpha(float a) {
        Color c = color();
        c.a = a;
        setColor(c);
    }

    // One source and one cap at a time; a new one replaces the old. Releasing keeps
    // the last colour (or ceiling) it gave, as if it had been written in.
    void setTintSource(const TintSource* source, uint32_t key) {
        color_.tint = source;
        color_.tintKey = key;
        colorChanged();
    }
    const TintSource* tintSource() const { return color_.tint; }
    uint32_t tintKey() const { return color_.tintKey; }
    void releaseTintSource(const TintSource* source);
    void setAlphaCap(const AlphaCap* cap, uint32_t key) {
        color_.cap = cap;
        color_.capKey = key;
        colorChanged();
    }
    void releaseAlphaCap(const AlphaCap* cap);
    const SpriteColor& colorState() const { return color_; }

    // Painted from the flock's records instead of from its transform, while enabled
    // (engine/render/SpriteFlock.h); none: by its transform again. A flock takes its
    // picture and flips when it joins: SpriteFlock::Refresh after changing them.
    void setFlock(SpriteFlock* flock);
    SpriteFlock* flock() const;

    // Orders colours, sources' answers and ceilings in time: the running engine's
    // renderers count them (RendererModule::NextStamp).
    static uint64_t NextStamp();

private:
    // Its flock's copy follows.
    void colorChanged() {
        if (inFlock()) tellFlock();
    }
    void tellFlock();
    SpriteColor color_;
};

}  // namespace engine
