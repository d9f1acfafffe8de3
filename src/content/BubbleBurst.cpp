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
// frame's pass over thousands of them touches little besides what it writes.
class BurstFlights : public engine::EngineModule {
public:
    struct Flight {
        BubbleBurst* owner = nullptr;
        engine::Transform* t = nullptr;
        // The sprite's life token rather than a Ref: the frame's pass fetches it ahead.
        std::shared_ptr<engine::detail::LifeToken> sprite;
        engine::SpriteRenderer* liveSprite() const {
            return sprite && sprite->target ? static_cast<engine::SpriteRenderer*>(sprite->target) : nullptr;
        }
        engine::Ref<BloodBubble> bubble;  // until its push is taken
        // The body's own record of where it is: the object holds the same point after
        // a round trip through its parents' space, which is not bit for bit it.
        engine::Vector2 pos{}, vel{}, force{};  // the force acts for the next step only
        float z = 0;
        engine::Vector3 lastLocal{};  // as last written: another value means game code moved it
        float mass = 1, gravityScale = 1, damping = 0;
        float age = 0, life = 1, swell = 0, base = 1;
        bool started = false, flying = false, placed = false, moved = false, pushTaken = false;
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
        constexpr size_t kAhead = 8;
        const size_t n = list_.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) __builtin_prefetch(list_[i + kAhead].t);
            if (list_[i].flying) step(list_[i], h, g);
        }
    }

    void Effects(float dt) override {
        done_.clear();
        // What a record points at lies elsewhere in memory: asked for ahead, so the misses overlap.
        constexpr size_t kAhead = 8;
        const size_t n = list_.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + 2 * kAhead < n) __builtin_prefetch(list_[i + 2 * kAhead].sprite.get());
            if (i + kAhead < n) {
                const Flight& ahead = list_[i + kAhead];
                __builtin_prefetch(ahead.t, 1);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead.t) + 64, 1);
                if (engine::SpriteRenderer* sr = ahead.liveSprite()) __builtin_prefetch(&sr->color, 1);
            }
            Flight& f = list_[i];
            if (f.moved) {
                // Placed once a frame, where the last step left it: nothing reads a bubble in between.
                f.moved = false;
                f.t->setPosition({f.pos.x, f.pos.y, f.z});
                f.lastLocal = f.t->localPosition();
            }
            if (f.started && !advance(f, dt)) done_.emplace_back(f.owner);
        }
        // Switching off calls back into the list; never while walking it.
        for (auto& ref : done_)
            if (BubbleBurst* b = ref.get()) b->finish();
    }

private:
    // One fixed step of `h` seconds, as the world steps a body without shapes, term for term
    // (rotation is frozen and nothing turns a bubble, so only the linear part moves).
    static void step(Flight& f, float h, engine::Vector2 gravity) {
        if (!f.placed || f.t->localPosition() != f.lastLocal) {
            // Just switched on, or moved by game code since: the body starts from there.
            const engine::Vector3 w = f.t->position();
            f.pos = w.xy();
            f.z = w.z;
            f.lastLocal = f.t->localPosition();
            f.placed = true;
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

    // One frame of `dt`: swell and fade. False once its life is over.
    static bool advance(Flight& f, float dt) {
        f.age += dt;
        const float t = f.life > 0 ? f.age / f.life : 1;
        const float s = f.base * (1 + f.swell * std::min(t, 1.0f));
        f.t->setLocalScale({s, s, 1});
        // Held at full opacity for its first part: the sprite's own fade is left alone then.
        if (const float a = BubbleBurst::AlphaAt(t); a < 1)
            if (auto* sr = f.liveSprite()) sr->color.a = std::min(sr->color.a, a);
        return t < 1;
    }

    static inline BurstFlights* latest_ = nullptr;
    engine::Engine& engine_;
    std::vector<Flight> list_;
    std::vector<engine::Ref<BubbleBurst>> done_;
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
    if (started_) {
        f.started = true;
        f.base = baseScale_;
        f.life = life;
        f.swell = swell;
        if (auto* sr = GetComponent<engine::SpriteRenderer>()) f.sprite = sr->lifeToken();
    }
}

void BubbleBurst::OnDisable() {
    // As a body leaving the world: it comes back at rest, wherever its object is then.
    if (!flights_) return;
    BurstFlights::Flight& f = flights_->at(*this);
    age_ = f.age;
    if (f.moved) {
        f.t->setPosition({f.pos.x, f.pos.y, f.z});
    }
    flights_->remove(*this);
}

void BubbleBurst::Start() {
    baseScale_ = transform().localScale().x;
    started_ = true;
    if (!flights_) return;
    BurstFlights::Flight& f = flights_->at(*this);
    f.started = true;
    f.base = baseScale_;
    f.life = life;
    f.swell = swell;
    if (auto* sr = GetComponent<engine::SpriteRenderer>()) f.sprite = sr->lifeToken();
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
