#include "gameplay/effects/BubbleBurst.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/core/ChangeJournal.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/FreeBodyStep.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/effects/BloodBubble.h"

namespace Quellora {

namespace {
constexpr size_t kNoSlot = static_cast<size_t>(-1);
constexpr uint32_t kNoCohort = static_cast<uint32_t>(-1);
}  // namespace

// Every enabled burst of one engine, each a record in one packed list, so a
// frame's pass over thousands of them touches nothing but the list. Bursts that
// began together with the same life age together: their age is kept once, for
// the lot.
class BurstFlights : public engine::EngineModule {
public:
    // What a fixed step reads and writes, kept apart from the rest of the record:
    // a step over thousands of bubbles streams through little memory.
    struct Motion {
        // The body's own record of where it is: the object holds the same point after
        // a round trip through its parents' space, which is not bit for bit it.
        engine::Vector2 pos{}, vel{};
        float mass = 1, gravityScale = 1, damping = 0;
        // Where the frame's pass placed it (z changes only when game code moves it, which
        // writes the place in first).
        engine::Vector2 shown{};
        float z = 0;
        bool flying = false;
        bool settled = false;  // placed, pushed, no force waiting, not moved by game code: the short step
        bool moved = false;
        bool posPending = false;  // placed and not written into its object yet
        bool restart = false;     // game code moved it: its next step starts from there
    };
    // The rest of what the steps and the frame's pass use; what they do not is on the burst.
    struct Flight {
        engine::Vector2 force{};  // acts for the next step only
        bool placed = false, pushTaken = false;
        float age = 0;  // until it starts; then its cohort's
        uint32_t cohort = kNoCohort, memberAt = 0;
        uint64_t scaleAt = 0;  // the pass whose size it last wrote into its object
        BubbleBurst* owner = nullptr;
    };
    // Bursts that started in one frame, from one age, with one life.
    struct Cohort {
        float age = 0, life = 1;
        bool aged = false;
        uint64_t agedAt = 0;  // the pass that last aged it
        uint64_t bornIn = 0;  // the passes done when it was made
        std::vector<BubbleBurst*> members;
    };

    explicit BurstFlights(engine::Engine& engine)
        : engine_(engine), journal_(engine.journal()), reader_(journal_.Open({.keepsList = true})) {}
    ~BurstFlights() override {
        for (Flight& f : list_) {
            f.owner->slot_ = kNoSlot;
            f.owner->flights_ = nullptr;
        }
    }
    BurstFlights(const BurstFlights&) = delete;
    BurstFlights& operator=(const BurstFlights&) = delete;

    // Right after the world's own step, as the world moves its shapeless bodies.
    int order() const override { return 110; }

    size_t add(BubbleBurst& b) {
        b.slot_ = list_.size();
        b.flights_ = this;
        list_.emplace_back();
        motion_.emplace_back();
        list_.back().owner = &b;
        return b.slot_;
    }
    Flight& at(const BubbleBurst& b) { return list_[b.slot_]; }
    const Flight& at(const BubbleBurst& b) const { return list_[b.slot_]; }
    Motion& motionOf(const BubbleBurst& b) { return motion_[b.slot_]; }
    const Motion& motionOf(const BubbleBurst& b) const { return motion_[b.slot_]; }
    uint64_t passStamp() const { return passStamp_; }
    // Swap and pop: bursts are independent, their order means nothing.
    void remove(BubbleBurst& b) {
        const size_t slot = b.slot_;
        if (slot == kNoSlot || slot >= list_.size() || list_[slot].owner != &b) return;
        if (slot + 1 != list_.size()) {
            list_[slot] = std::move(list_.back());
            motion_[slot] = motion_.back();
            list_[slot].owner->slot_ = slot;
        }
        list_.pop_back();
        motion_.pop_back();
        b.slot_ = kNoSlot;
        b.flights_ = nullptr;
    }

    // The step's terms of the settings they were made of.
    struct Terms {
        float mass = -1, gravityScale = 0, damping = 0;
        engine::FreeStepTerms step;
        Terms() = default;
        Terms(const Motion& m, float h)
            : mass(m.mass),
              gravityScale(m.gravityScale),
              damping(m.damping),
              step(engine::MakeFreeStepTerms(h, m.mass, m.gravityScale, m.damping)) {}
        bool fits(const Motion& m) const {
            return m.mass == mass && m.gravityScale == gravityScale && m.damping == damping;
        }
    };

    // A flying bubble's object is followed in the change journal: game code that
    // moves it is seen here, and its own writes are not.
    void follow(BubbleBurst& b) { journal_.Follow(reader_, b.transform()); }
    void unfollow(BubbleBurst& b) { journal_.Unfollow(reader_, b.transform()); }

    // Game code moved these since the last look: a bubble moved to another place
    // flies on from there, and what the passes left for its object is void.
    void takeMoves() {
        journal_.Take(reader_, moves_);
        for (engine::Transform* t : moves_) {
            BubbleBurst* b = t ? t->gameObject().GetComponent<BubbleBurst>() : nullptr;
            if (!b || b->flights_ != this) continue;  // a parent of bubbles
            Flight& f = at(*b);
            Motion& m = motionOf(*b);
            if (!f.placed) continue;
            m.restart = t->localPosition() != b->lastLocal_;
            if (m.restart) m.posPending = false;
            refresh(f, m);
        }
    }

    void PhysicsStep(float h) override {
        takeMoves();
        if (list_.empty() || h <= 0) return;
        const engine::Vector2 g = engine_.module<engine::PhysicsWorld>().gravity();
        // A burst's bubbles share their settings: the terms made of them are worked out
        // once for a run of alike bubbles (the same operations, so the same values).
        Terms terms;
        const size_t n = motion_.size();
        size_t i = 0;
#if defined(__SSE2__)
        // Four alike bubbles at a time, lane for lane the same operations as one at a time.
        for (; i + 4 <= n; i += 4) {
            Motion* q = &motion_[i];
            bool alike = q[0].flying && q[0].settled;
            if (alike && !terms.fits(q[0])) terms = Terms(q[0], h);
            for (int j = 1; j < 4 && alike; ++j) alike = q[j].flying && q[j].settled && terms.fits(q[j]);
            if (alike && stepFour(q, h, g, terms)) continue;
            for (size_t j = i; j < i + 4; ++j) stepOne(j, h, g, terms);
        }
#endif
        for (; i < n; ++i) stepOne(i, h, g, terms);
    }

    void stepOne(size_t i, float h, engine::Vector2 g, Terms& terms) {
        Motion& m = motion_[i];
        if (!m.flying) return;
        if (!terms.fits(m)) terms = Terms(m, h);
        if (m.settled) [[likely]] {
            step(m, h, g, terms, engine::Vector2{});
            return;
        }
        Flight& f = list_[i];
        // Just switched on, or moved by game code since: the body starts from there.
        if (!f.placed || m.restart) place(f, m);
        if (!f.pushTaken) takePush(f, m);
        step(m, h, g, terms, f.force);
        f.force = {};
        refresh(f, m);
    }

    void Effects(float dt) override {
        takeMoves();
        done_.clear();
        // The stamp that orders this pass's opacities after the colours set before it.
        passStamp_ = engine::SpriteRenderer::NextStamp();
        const size_t n = motion_.size();
        for (size_t i = 0; i < n; ++i) {
            Motion& m = motion_[i];
            if (m.moved) {
                // Placed once a frame, where the last step left it: nothing reads a bubble in between.
                m.moved = false;
                m.shown = m.pos;
                m.posPending = true;
                if (m.restart) {
                    m.restart = false;
                    refresh(list_[i], m);
                }
            }
        }
        for (Cohort& c : cohorts_) {
            if (c.members.empty()) continue;
            c.age += dt;
            c.aged = true;
            c.agedAt = passStamp_;
            if (!(c.life > 0 && c.age / c.life < 1))
                for (BubbleBurst* b : c.members) done_.emplace_back(b);
        }
        ++passes_;
        // Switching off calls back into the list; never while walking it.
        for (auto& ref : done_)
            if (BubbleBurst* b = ref.get()) b->finish();
        // A frame that is drawn shows them where this pass left them; one that is not touches none.
        if (const auto* out = engine_.findModule<engine::RenderOutput>(); out && out->drawsFrames())
            for (const Flight& f : list_) settle(*f.owner, f.owner->transform());
    }

    // Writes what the passes left for its object: the place, then the size.
    void settle(BubbleBurst& b, engine::Transform& t) {
        Flight& f = at(b);
        Motion& m = motionOf(b);
        bool wrote = false;
        if (m.posPending) {
            m.posPending = false;
            t.setPosition({m.shown.x, m.shown.y, m.z});
            b.lastLocal_ = t.localPosition();
            wrote = true;
        }
        if (f.cohort != kNoCohort && scalePending(f)) {
            f.scaleAt = cohorts_[f.cohort].agedAt;
            const float s = scaleOf(b, f);
            t.setLocalScale({s, s, 1});
            wrote = true;
        }
        if (wrote) journal_.Unlist(reader_, t);
    }
    bool scalePending(const Flight& f) const {
        const Cohort& c = cohorts_[f.cohort];
        return c.aged && f.scaleAt != c.agedAt;
    }
    float scaleOf(const BubbleBurst& b, const Flight& f) const {
        return b.baseScale_ * (1 + b.takenSwell_ * std::min(progress(cohorts_[f.cohort]), 1.0f));
    }
    // Where a look at its object would find it, were what the passes left written in
    // (game code's own move since stands).
    engine::Vector3 position(const BubbleBurst& b) const {
        const Motion& m = motionOf(b);
        const engine::Transform& t = b.transform();
        const bool moved = journal_.listed(reader_, t) && t.localPosition() != b.lastLocal_;
        if (!m.posPending || moved) return t.position();
        // As written in: through its parents' space and back.
        const engine::Vector3 w{m.shown.x, m.shown.y, m.z};
        const engine::Transform* p = t.parent();
        return p ? p->TransformPoint(p->InverseTransformPoint(w)) : w;
    }
    float scale(const BubbleBurst& b) const {
        const Flight& f = at(b);
        return f.cohort != kNoCohort && scalePending(f) ? scaleOf(b, f) : b.transform().localScale().x;
    }
    static float progress(const Cohort& c) { return c.life > 0 ? c.age / c.life : 1; }
    float age(const BubbleBurst& b) const {
        const Flight& f = at(b);
        return f.cohort == kNoCohort ? f.age : cohorts_[f.cohort].age;
    }
    // The opacity its life gives it as of the last pass; false while it gives none.
    bool alphaOf(const BubbleBurst& b, float& out) const {
        const Flight& f = at(b);
        if (f.cohort == kNoCohort || !cohorts_[f.cohort].aged) return false;
        out = BubbleBurst::AlphaAt(progress(cohorts_[f.cohort]));
        return true;
    }

    // Joins the cohort of the bursts that started with it, or begins one.
    void join(Flight& f, float age, float life) {
        uint32_t id = lastCohort_;
        if (id == kNoCohort || cohorts_[id].bornIn != passes_ || cohorts_[id].age != age || cohorts_[id].life != life) {
            if (freeCohorts_.empty()) {
                id = static_cast<uint32_t>(cohorts_.size());
                cohorts_.emplace_back();
            } else {
                id = freeCohorts_.back();
                freeCohorts_.pop_back();
            }
            Cohort& c = cohorts_[id];
            c.age = age;
            c.life = life;
            c.aged = false;
            c.bornIn = passes_;
            lastCohort_ = id;
        }
        Cohort& c = cohorts_[id];
        f.cohort = id;
        f.memberAt = static_cast<uint32_t>(c.members.size());
        c.members.push_back(f.owner);
    }
    void leave(Flight& f) {
        if (f.cohort == kNoCohort) return;
        Cohort& c = cohorts_[f.cohort];
        f.age = c.age;
        if (f.memberAt + 1 != c.members.size()) {
            c.members[f.memberAt] = c.members.back();
            at(*c.members[f.memberAt]).memberAt = f.memberAt;
        }
        c.members.pop_back();
        if (c.members.empty()) {
            freeCohorts_.push_back(f.cohort);
            if (lastCohort_ == f.cohort) lastCohort_ = kNoCohort;
        }
        f.cohort = kNoCohort;
    }

    static void refresh(const Flight& f, Motion& m) {
        m.settled = f.placed && f.pushTaken && !m.restart && f.force.x == 0 && f.force.y == 0;
    }

    // Where its body would enter the world: where its object is now.
    static void place(Flight& f, Motion& m) {
        engine::Transform& t = f.owner->transform();
        const engine::Vector3 w = t.position();
        m.pos = w.xy();
        m.z = w.z;
        f.owner->lastLocal_ = t.localPosition();
        f.placed = true;
        m.restart = false;
        refresh(f, m);
    }

    // The push acts in the next step, whenever it is taken before it.
    static void takePush(Flight& f, Motion& m) {
        BubbleBurst& b = *f.owner;
        if (const BloodBubble* bb = b.bubble_.get(); bb && bb->Pushed()) {
            f.force += bb->Push();
            f.pushTaken = b.pushTaken_ = true;
            b.bubble_ = nullptr;
        }
        refresh(f, m);
    }

    // What it keeps from its start: its size, life and swell, and its sprite to dim.
    void takeLook(BubbleBurst& b, Flight& f, Motion& m) {
        join(f, f.age, b.life);
        b.takenSwell_ = b.swell;
        if (auto* sr = b.GetComponent<engine::SpriteRenderer>(); sr && b.dims) {
            b.sprite_ = sr;
            sr->setAlphaCap(&b, 0);
        }
        // Its bubble pushes in its own start, just before: taken while the object is at hand,
        // as is its place (game code moving it before the first step is told by its transform).
        if (m.flying && !f.pushTaken) takePush(f, m);
        if (m.flying && !f.placed) place(f, m);
    }

private:
    // One fixed step of `h` seconds, as the world steps a body without shapes (rotation
    // is frozen and nothing turns a bubble, so only the linear part moves).
    static void step(Motion& m, float h, engine::Vector2 gravity, const Terms& terms, engine::Vector2 force) {
        engine::FreeBodyState s{m.pos, m.vel};
        engine::StepFreeBody(s, h, gravity, terms.step, force);
        m.vel = s.velocity;
        if (s.position != m.pos) m.moved = true;
        m.pos = s.position;
    }

#if defined(__SSE2__)
    // The step of four settled bubbles with the same terms, pushed by nothing but gravity;
    // false, having changed nothing, when one of them would outrun the solver's speed cap.
    static bool stepFour(Motion* q, float h, engine::Vector2 gravity, const Terms& terms) {
        static_assert(offsetof(Motion, vel) == offsetof(Motion, pos) + 2 * sizeof(float));
        __m128 px = _mm_loadu_ps(&q[0].pos.x), py = _mm_loadu_ps(&q[1].pos.x);
        __m128 vx = _mm_loadu_ps(&q[2].pos.x), vy = _mm_loadu_ps(&q[3].pos.x);
        _MM_TRANSPOSE4_PS(px, py, vx, vy);
        // The pull is the same for all four, worked out as the one-at-a-time step does.
        const engine::FreeStepTerms& t = terms.step;
        const __m128 ax = _mm_set1_ps(t.k * (t.gm * gravity.x + 0.0f));
        const __m128 ay = _mm_set1_ps(t.k * (t.gm * gravity.y + 0.0f));
        const __m128 damp = _mm_set1_ps(t.damp), hh = _mm_set1_ps(h);
        vx = _mm_mul_ps(_mm_add_ps(vx, ax), damp);
        vy = _mm_mul_ps(_mm_add_ps(vy, ay), damp);
        const __m128 tx = _mm_mul_ps(hh, vx), ty = _mm_mul_ps(hh, vy);
        const __m128 reach = _mm_add_ps(_mm_mul_ps(tx, tx), _mm_mul_ps(ty, ty));
        if (_mm_movemask_ps(
                _mm_cmpgt_ps(reach, _mm_set1_ps(engine::kMaxStepTranslation * engine::kMaxStepTranslation))))
            return false;
        const __m128 nx = _mm_add_ps(px, tx), ny = _mm_add_ps(py, ty);
        const int moved = _mm_movemask_ps(_mm_or_ps(_mm_cmpneq_ps(nx, px), _mm_cmpneq_ps(ny, py)));
        __m128 r0 = nx, r1 = ny, r2 = vx, r3 = vy;
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_storeu_ps(&q[0].pos.x, r0);
        _mm_storeu_ps(&q[1].pos.x, r1);
        _mm_storeu_ps(&q[2].pos.x, r2);
        _mm_storeu_ps(&q[3].pos.x, r3);
        for (int j = 0; j < 4; ++j)
            if (moved & (1 << j)) q[j].moved = true;
        return true;
    }
#endif

    engine::Engine& engine_;
    engine::ChangeJournal& journal_;
    engine::ChangeJournal::Reader reader_;
    std::vector<engine::Transform*> moves_;
    std::vector<Flight> list_;
    std::vector<Motion> motion_;  // by the same places as list_
    std::vector<engine::Ref<BubbleBurst>> done_;
    uint64_t passStamp_ = 0;
    uint64_t passes_ = 0;
    std::vector<Cohort> cohorts_;
    std::vector<uint32_t> freeCohorts_;
    uint32_t lastCohort_ = kNoCohort;
};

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
