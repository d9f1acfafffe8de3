#include "gameplay/effects/BubbleBurst.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/effects/BloodBubble.h"
#include "gameplay/effects/BurstFlights.h"

namespace Quellora {

float BubbleBurst::AlphaAt(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Held for the first third, so the burst is seen, then gone smoothly.
    if (t < 0.3f) return 1;
    const float u = (t - 0.3f) / 0.7f;
    return 1 - u * u * (3 - 2 * u);
}

void BubbleBurst::OnEnable() {
    BurstFlights& flights = engine::Engine::current().module<BurstFlights>();
    flights.add(*this);
    BurstFlights::Flight& f = flights.at(*this);
    BurstFlights::Motion& m = flights.motionOf(*this);
    f.age = age_;
    f.pushTaken = pushTaken_;
    if (!pushTaken_) bubble_ = GetComponent<BloodBubble>();
    // From the moment its body would have entered the world: gravity acts before the first Start.
    if (const auto* rb = GetComponent<engine::Rigidbody2D>();
        rb && !rb->enabled() && rb->bodyType() == engine::RigidbodyType2D::Dynamic) {
        m.flying = true;
        m.mass = std::max(rb->mass(), 1e-4f);
        m.gravityScale = rb->gravityScale();
        m.damping = rb->linearDamping();
    }
    BurstFlights::refresh(f, m);
    if (started_) flights.takeLook(*this, f, m);
    if (m.flying) flights.follow(*this);
}

void BubbleBurst::OnDisable() {
    // As a body leaving the world: it comes back at rest, wherever its object is then.
    if (!flights_) return;
    BurstFlights::Flight& f = flights_->at(*this);
    BurstFlights::Motion& m = flights_->motionOf(*this);
    engine::Transform& t = transform();
    flights_->unfollow(*this);
    // An object on its way out is never looked at again: what the passes left is not written in.
    if (!gameObject().isMarkedForDestroy()) {
        if (m.moved) {
            m.posPending = false;
            t.setPosition({m.pos.x, m.pos.y, m.z});
        }
        flights_->settle(*this, t);
        if (engine::SpriteRenderer* sr = sprite_.get()) sr->releaseAlphaCap(this);
    }
    // Painted by its transform again, now written in.
    flights_->leaveFlock(*this, f);
    flights_->leave(f);
    age_ = f.age;
    flights_->remove(*this);
}

void BubbleBurst::Start() {
    baseScale_ = transform().localScale().x;
    started_ = true;
    if (flights_) flights_->takeLook(*this, flights_->at(*this), flights_->motionOf(*this));
}

bool BubbleBurst::capOf(uint32_t, float& out, uint64_t& stamp) const {
    // Held at full opacity for its first part: the sprite's own fade is left alone then.
    float a = 1;
    if (!flights_ || !flights_->alphaOf(*this, a) || !(a < 1)) return false;
    out = a;
    stamp = flights_->passStamp();
    return true;
}

float BubbleBurst::age() const { return flights_ ? flights_->age(*this) : age_; }
engine::Vector3 BubbleBurst::position() const { return flights_ ? flights_->position(*this) : transform().position(); }
float BubbleBurst::scale() const { return flights_ ? flights_->scale(*this) : transform().localScale().x; }
bool BubbleBurst::fliesItself() const { return flights_ && flights_->motionOf(*this).flying; }
engine::Vector2 BubbleBurst::velocity() const { return flights_ ? flights_->motionOf(*this).vel : engine::Vector2{}; }

void BubbleBurst::finish() {
    // Gone from view: nothing of it is drawn or moved any more; the object stays for the stage to clear.
    if (auto* sr = GetComponent<engine::SpriteRenderer>()) sr->setEnabled(false);
    if (auto* rb = GetComponent<engine::Rigidbody2D>()) rb->setEnabled(false);
    setEnabled(false);
}

}  // namespace Quellora
