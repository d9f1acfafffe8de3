#pragma once
// One fixed step of a dynamic body that touches nothing, as the solver would
// take it: gravity and the step's force and torque, damping, then the solver's
// caps on how far a body moves and turns in one step. The world moves its
// shapeless bodies with it; whatever flies such bodies itself (thousands of
// them, outside the solver) calls the same step, so both land on the same bits.
#include <cmath>

#include "engine/core/Vector2.h"

namespace engine {

// The solver's caps per step: world units moved, radians turned.
inline constexpr float kMaxStepTranslation = 2.0f;
inline constexpr float kMaxStepRotation = 0.5f * 3.14159265359f;

// What a step of `h` seconds makes of a body's settings; bodies that share
// their settings can share one.
struct FreeStepTerms {
    float k = 0;         // h / mass
    float gm = 0;        // gravity scale * mass
    float damp = 1;      // what linear damping leaves of the velocity
    float kTurn = 0;     // h / inertia; 0 for a body that does not turn
    float turnDamp = 1;  // what angular damping leaves of the spin
};

// A mass or inertia of 0 or less takes no push or turn (as the solver has it).
inline FreeStepTerms MakeFreeStepTerms(float h, float mass, float gravityScale, float linearDamping, float inertia = 0,
                                       float angularDamping = 0) {
    FreeStepTerms t;
    t.k = h * (mass > 0 ? 1.0f / mass : 0.0f);
    t.gm = gravityScale * mass;
    t.damp = 1.0f / (1.0f + h * linearDamping);
    t.kTurn = h * (inertia > 0 ? 1.0f / inertia : 0.0f);
    t.turnDamp = 1.0f / (1.0f + h * angularDamping);
    return t;
}

struct FreeBodyState {
    Vector2 position, velocity;
    float angle = 0, angularVelocity = 0;
};

// The order of the operations is the solver's, so the results are its bits.
inline void StepFreeBody(FreeBodyState& s, float h, Vector2 gravity, const FreeStepTerms& t, Vector2 force = {},
                         float torque = 0) {
    Vector2 v = s.velocity;
    float w = s.angularVelocity;
    v.x += t.k * (t.gm * gravity.x + force.x);
    v.y += t.k * (t.gm * gravity.y + force.y);
    w += t.kTurn * torque;
    v.x *= t.damp;
    v.y *= t.damp;
    w *= t.turnDamp;
    const float tx = h * v.x, ty = h * v.y;
    if (tx * tx + ty * ty > kMaxStepTranslation * kMaxStepTranslation) [[unlikely]] {
        const float scale = kMaxStepTranslation / std::sqrt(tx * tx + ty * ty);
        v.x *= scale;
        v.y *= scale;
    }
    const float turn = h * w;
    if (turn * turn > kMaxStepRotation * kMaxStepRotation) [[unlikely]]
        w *= kMaxStepRotation / std::fabs(turn);
    s.velocity = v;
    s.angularVelocity = w;
    s.position.x += h * v.x;
    s.position.y += h * v.y;
    s.angle += h * w;
}

}  // namespace engine
