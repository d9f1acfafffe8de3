#include "content/BubbleBurst.h"

#include <box2d/b2_common.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/BloodBubble.h"

namespace Quellora::content {

namespace {
constexpr size_t kNoSlot = static_cast<size_t>(-1);
}

// Every enabled burst of one engine, each a record in one packed list, so a
// frame's pass over thousands of them touches nothing but the list.
class BurstFlights : public engine::EngineModule {
public:
    struct Flight {
        // The body's own record of where it is: the object holds the same point after
        // a round trip through its parents' space, which is not bit for bit it.
        engine::Vector2 pos{}, vel{}, force{};  // the force acts for the next step only
        float z = 0;
        float age = 0, life = 1;
        bool started = false, flying = false, placed = false, moved = false, pushTaken = false;
        // Where the frame's pass placed it, and what it has not written into its object yet.
        bool posPending = false, scalePending = false, aged = false;
        bool restart = false;  // game code moved it: its next step starts from there
        engine::Vector2 shown{};
        float shownZ = 0;
        engine::Vector3 lastLocal{};  // as last written: another value means game code moved it
        float mass = 1, gravityScale = 1, damping = 0;
        float swell = 0, base = 1;
        BubbleBurst* owner = nullptr;
        engine::Transform* t = nullptr;
        engine::Ref<engine::SpriteRenderer> sprite;
        engine::Ref<BloodBubble> bubble;  // until its push is taken
    };

    explicit BurstFlights(engine::Engine& engine) : engine_(engine) { latest_ = this; }
    ~BurstFlights() override {
        if (latest_ == this) latest_ = nullptr;
        for (Flight& f : list_) {
            f.owner->slot_ = kNoSlot;
            f.owner->flights_ = nullptr;
        }
    }
    BurstFlights(const BurstFlights&) = delete;
    BurstFlights& operator=(const BurstFlights&) = delete;

    // The running engine's; looked up by type only when another engine made one since.
    static BurstFlights& of(engine::Engine& engine) {
        if (latest_ && &latest_->engine_ == &engine) return *latest_;
        return engine.module<BurstFlights>();
    }

    // Right after the world's own step, as the world moves its shapeless bodies.
    int order() const override { return 110; }

    Flight& add(BubbleBurst& b) {
        b.slot_ = list_.size();
        b.flights_ = this;
        list_.emplace_back();
        Flight& f = list_.back();
        f.owner = &b;
        return f;
    }
    Flight& at(const BubbleBurst& b) { return list_[b.slot_]; }
    const Flight& at(const BubbleBurst& b) const { return list_[b.slot_]; }
    uint64_t passStamp() const { return passStamp_; }
    // Swap and pop: bursts are independent, their order means nothing.
    void remove(BubbleBurst& b) {
        const size_t slot = b.slot_;
        if (slot == kNoSlot || slot >= list_.size() || list_[slot].owner != &b) return;
        if (slot + 1 != list_.size()) {
            list_[slot] = std::move(list_.back());
            list_[slot].owner->slot_ = slot;
        }
        list_.pop_back();
        b.slot_ = kNoSlot;
        b.flights_ = nullptr;
    }

    void PhysicsStep(float h) override {
        if (list_.empty() || h <= 0) return;
        const engine::Vector2 g = engine_.module<engine::PhysicsWorld>().gravity();
        for (Flight& f : list_)
            if (f.flying) step(f, h, g);
    }

    void Effects(float dt) override {
        done_.clear();
        // The stamp that orders this pass's opacities after the colours set before it.
        passStamp_ = engine::SpriteRenderer::NextStamp();
        for (Flight& f : list_) {
            if (f.moved) {
                // Placed once a frame, where the last step left it: nothing reads a bubble in between.
                f.moved = false;
                f.shown = f.pos;
                f.shownZ = f.z;
                f.posPending = true;
                f.restart = false;
            }
            if (f.started) {
                f.age += dt;
                f.aged = f.scalePending = true;
                if (!(f.life > 0 && f.age / f.life < 1)) done_.emplace_back(f.owner);
            }
        }
        // Switching off calls back into the list; never while walking it.
        for (auto& ref : done_)
            if (BubbleBurst* b = ref.get()) b->finish();
    }

    // Writes what the passes left for its object: the place, then the size.
    static void settle(Flight& f, engine::Transform& t) {
        if (f.posPending) {
            f.posPending = false;
            t.setPosition({f.shown.x, f.shown.y, f.shownZ});
            f.lastLocal = t.localPosition();
        }
        if (f.scalePending) {
            f.scalePending = false;
            const float s = f.base * (1 + f.swell * std::min(progress(f), 1.0f));
            t.setLocalScale({s, s, 1});
        }
    }
    static float progress(const Flight& f) { return f.life > 0 ? f.age / f.life : 1; }

    // What it keeps from its start: its size, life and swell, and its sprite to dim.
    static void takeLook(BubbleBurst& b, Flight& f) {
        f.started = true;
        f.base = b.baseScale_;
        f.life = b.life;
        f.swell = b.swell;
        if (auto* sr = b.GetComponent<engine::SpriteRenderer>()) {
            f.sprite = sr;
            sr->setAlphaCap(&b, 0);
        }
    }

private:
    // One fixed step of `h` seconds, as the world steps a body without shapes, term for term
    // (rotation is frozen and nothing turns a bubble, so only the linear part moves).
    static void step(Flight& f, float h, engine::Vector2 gravity) {
        if (!f.placed || f.restart) {
            // Just switched on, or moved by game code since: the body starts from there.
            const engine::Vector3 w = f.t->position();
            f.pos = w.xy();
            f.z = w.z;
            f.lastLocal = f.t->localPosition();
            f.placed = true;
            f.restart = false;
        }
        if (!f.pushTaken)
            if (const BloodBubble* bb = f.bubble.get(); bb && bb->Pushed()) {
                f.force += bb->Push();
                f.pushTaken = f.owner->pushTaken_ = true;
                f.bubble = nullptr;
            }
        const float invMass = 1.0f / f.mass;
        const float gm = f.gravityScale * f.mass;
        const float k = h * invMass;
        engine::Vector2 v = f.vel;
        v.x += k * (gm * gravity.x + f.force.x);
        v.y += k * (gm * gravity.y + f.force.y);
        const float damp = 1.0f / (1.0f + h * f.damping);
        v.x *= damp;
        v.y *= damp;
        const float tx = h * v.x, ty = h * v.y;
        if (tx * tx + ty * ty > b2_maxTranslation * b2_maxTranslation) {
            const float s = b2_maxTranslation / std::sqrt(tx * tx + ty * ty);
            v.x *= s;
            v.y *= s;
        }
        f.force = {};
        f.vel = v;
        const engine::Vector2 before = f.pos;
        f.pos.x += h * v.x;
        f.pos.y += h * v.y;
        if (f.pos != before) f.moved = true;
    }

    static inline BurstFlights* latest_ = nullptr;
    engine::Engine& engine_;
    std::vector<Flight> list_;
    std::vector<engine::Ref<BubbleBurst>> done_;
    uint64_t passStamp_ = 0;
};

float BubbleBurst::AlphaAt(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Held for the first third, so the burst is seen, then gone smoothly.
    if (t < 0.3f) return 1;
    const float u = (t - 0.3f) / 0.7f;
    return 1 - u * u * (3 - 2 * u);
}

void BubbleBurst::OnEnable() {
    BurstFlights::Flight& f = BurstFlights::of(engine::Engine::current()).add(*this);
    f.t = &transform();
    f.age = age_;
    f.pushTaken = pushTaken_;
    if (!pushTaken_) f.bubble = GetComponent<BloodBubble>();
    // From the moment its body would have entered the world: gravity acts before the first Start.
    if (const auto* rb = GetComponent<engine::Rigidbody2D>();
        rb && !rb->enabled() && rb->bodyType() == engine::RigidbodyType2D::Dynamic) {
        f.flying = true;
        f.mass = std::max(rb->mass(), 1e-4f);
        f.gravityScale = rb->gravityScale();
        f.damping = rb->linearDamping();
    }
    if (started_) BurstFlights::takeLook(*this, f);
    transform().setPoseSource(this);
}

void BubbleBurst::OnDisable() {
    // As a body leaving the world: it comes back at rest, wherever its object is then.
    if (!flights_) return;
    BurstFlights::Flight& f = flights_->at(*this);
    age_ = f.age;
    engine::Transform& t = transform();
    if (t.poseSource() == this) t.setPoseSource(nullptr);
    if (f.moved) {
        f.posPending = false;
        t.setPosition({f.pos.x, f.pos.y, f.z});
    }
    BurstFlights::settle(f, t);
    if (engine::SpriteRenderer* sr = f.sprite.get()) sr->releaseAlphaCap(this);
    flights_->remove(*this);
}

void BubbleBurst::Start() {
    baseScale_ = transform().localScale().x;
    started_ = true;
    if (flights_) BurstFlights::takeLook(*this, flights_->at(*this));
}

void BubbleBurst::settle(engine::Transform& t) {
    if (flights_) BurstFlights::settle(flights_->at(*this), t);
}

void BubbleBurst::written(engine::Transform& t) {
    if (!flights_) return;
    BurstFlights::Flight& f = flights_->at(*this);
    // Only a place other than the last one written moves the body.
    if (f.placed) f.restart = t.localPosition() != f.lastLocal;
}

bool BubbleBurst::capOf(uint32_t, float& out, uint64_t& stamp) const {
    if (!flights_) return false;
    const BurstFlights::Flight& f = flights_->at(*this);
    // Held at full opacity for its first part: the sprite's own fade is left alone then.
    if (!f.aged) return false;
    const float a = AlphaAt(BurstFlights::progress(f));
    if (!(a < 1)) return false;
    out = a;
    stamp = flights_->passStamp();
    return true;
}

float BubbleBurst::age() const { return flights_ ? flights_->at(*this).age : age_; }
bool BubbleBurst::fliesItself() const { return flights_ && flights_->at(*this).flying; }
engine::Vector2 BubbleBurst::velocity() const { return flights_ ? flights_->at(*this).vel : engine::Vector2{}; }

void BubbleBurst::finish() {
    // Gone from view: nothing of it is drawn or moved any more; the object stays for the stage to clear.
    if (auto* sr = GetComponent<engine::SpriteRenderer>()) sr->setEnabled(false);
    if (auto* rb = GetComponent<engine::Rigidbody2D>()) rb->setEnabled(false);
    setEnabled(false);
}

}  // namespace Quellora::content
