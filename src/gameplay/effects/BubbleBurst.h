#pragma once
// The look of a blood bubble's flight: it swells a little and fades out over
// its life, so a burst reads as a pop that vanishes in view. Runs after the
// effect's own slow fade and only ever lowers the opacity; once gone, it is
// neither drawn nor moved.
//
// A bubble touches nothing, so it needs no solver: while its Rigidbody2D is
// switched off (as the template has it) the burst flies it itself, with the
// body's mass, gravity scale and damping (as they are when it is switched on)
// and the push its BloodBubble gives, by the physics world's own step for a
// body without shapes (engine/physics/FreeBodyStep.h). Every burst of the
// engine is kept in one packed list, stepped with the fixed steps and aged once
// a frame after the late updates: thousands of them cost neither per-object
// callbacks nor physics syncs. The place and size the frame's pass reached are
// written into its object only when the frame is drawn and when it stops flying
// (its sprite's opacity is asked for when drawn), so a frame that is not drawn
// touches none of their objects; in between, position() and scale() tell them.
// Game code that moves its object is seen through the engine's change journal,
// and the bubble flies on from there. With its body switched on, the world
// moves it and the burst only swells and fades.
#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace Quellora {

class BloodBubble;
class BurstFlights;

class BubbleBurst : public engine::Component, public engine::AlphaCap {
public:
    // All three are taken when it starts.
    float life = 0.9f;   // seconds until it is gone
    float swell = 0.6f;  // extra scale at the end of its life
    // Off: it leaves its sprite's opacity to the sprite's own fade (the stage's, over the
    // same life) instead of fading it out itself.
    bool dims = true;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    float age() const;
    // Where its object is, and its size, as the last pass left them (written in or not).
    engine::Vector3 position() const;
    float scale() const;
    // Flying on its own (its body switched off), and the velocity the body would have.
    bool fliesItself() const;
    engine::Vector2 velocity() const;
    // Opacity at `t` of the way through its life: full, then easing out to none.
    static float AlphaAt(float t);

    bool capOf(uint32_t key, float& out, uint64_t& stamp) const override;

private:
    friend class BurstFlights;
    void finish();
    BurstFlights* flights_ = nullptr;
    size_t slot_ = static_cast<size_t>(-1);  // its record in the flights' list
    // What a record keeps while the burst is switched off.
    float age_ = 0, baseScale_ = 1;
    bool started_ = false, pushTaken_ = false;
    // What the frame's passes do not need: kept here, out of their way.
    float takenSwell_ = 0;
    engine::Vector3 lastLocal_{};  // as last written: another value means game code moved it
    engine::Ref<engine::SpriteRenderer> sprite_;
    engine::Ref<BloodBubble> bubble_;  // until its push is taken
};

}  // namespace Quellora
