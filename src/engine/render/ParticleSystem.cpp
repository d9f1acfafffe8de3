/*
 * Emits particles and moves them, one Simulate call per step. A step first honours a pending
 * automatic start, then ages and moves the live particles, removes the expired ones and only then
 * emits new ones, so steadily emitted particles first move in the next step. Play, Stop and
 * OnDisable switch the emission state that Simulate reads, and every new particle passes through
 * spawnOne, which draws from the system's own random source.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

Color lerpColor(Color a, Color b, float t) {
    return {math::Lerp(a.r, b.r, t), math::Lerp(a.g, b.g, t), math::Lerp(a.b, b.b, t), math::Lerp(a.a, b.a, t)};
}

Vector2 worldGravity() {
    Engine* e = Engine::currentOrNull();
    auto* w = e ? e->findModule<PhysicsWorld>() : nullptr;
    return w ? w->gravity() : Vector2(0, -9.81f);
}

}  // namespace

// Also called from Emit, which may run before Awake. Seeding happens once, so changing randomSeed
// afterwards has no effect.
void ParticleSystem::seedIfNeeded() {
    if (seeded_) return;
    seeded_ = true;
    uint32_t seed = randomSeed;
    if (seed == 0) seed = Engine::current().module<RendererModule>().NextParticleSeed();
    random_.Seed(seed);
}

void ParticleSystem::Awake() { seedIfNeeded(); }

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    autoPlayPending_ = true;
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    emitting_ = playing_ = autoPlayPending_ = false;
    particles_.clear();
}

void ParticleSystem::Play(bool withChildren) {
    autoPlayPending_ = false;
    // A system already emitting keeps its cycle and gets no second burst; a stopped one begins a
    // new cycle while its older particles fly on.
    if (!emitting_) {
        emitting_ = playing_ = true;
        cycleTime_ = 0;
        emitDebt_ = 0;
        Emit(burstCount);
    }
    if (withChildren)
        for (auto* child : gameObject().GetComponentsInChildren<ParticleSystem>())
            if (child != this) child->Play(false);
}

void ParticleSystem::Stop(bool withChildren) {
    emitting_ = playing_ = autoPlayPending_ = false;
    if (withChildren)
        for (auto* child : gameObject().GetComponentsInChildren<ParticleSystem>(true))
            if (child != this) child->Stop(false);
}

void ParticleSystem::Clear(bool withChildren) {
    particles_.clear();
    if (withChildren)
        for (auto* child : gameObject().GetComponentsInChildren<ParticleSystem>(true))
            if (child != this) child->Clear(false);
}

void ParticleSystem::Emit(int count) {
    seedIfNeeded();
    for (int i = 0; i < count; ++i) spawnOne();
}

void ParticleSystem::spawnOne() {
    // At the limit new particles are dropped, not queued.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    const float half = std::clamp(spreadAngle, 0.0f, 360.0f) * 0.5f;
    // The object's z rotation turns the whole cone; a spreadAngle of 30 varies the angle by up to
    // 15 degrees either way.
    const float angle = (direction + transform().eulerAngles().z + random_.Range(-half, half)) * math::PI / 180.0f;
    const float speed =
        startSpeed + (startSpeedRandom != 0 ? random_.Range(-startSpeedRandom, startSpeedRandom) : 0.0f);
    Particle p;
    p.position = transform().position().xy();
    p.velocity = Vector2(std::cos(angle), std::sin(angle)) * speed;
    // The floor keeps the division by lifetime in Simulate away from zero.
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.color = startColor;
    p.size = startSize;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (playOnAwake) Play(false);
    }
    const Vector2 g = worldGravity() * gravityModifier;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        const float t = p.age / p.lifetime;
        p.color = lerpColor(startColor, endColor, t);
        p.size = math::Lerp(startSize, endSize, t);
    }
    // Removed before emission, so that expired particles free their room under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        float remaining = dt;
        while (emitting_ && remaining > 0) {
            // A long step is cut at cycle ends: looping with duration 1, a dt of 2.5 from time 0
            // runs as 1, 1 and 0.5, with a burst after each full cycle.
            const float cycleLeft = std::max(duration - cycleTime_, 0.0f);
            const float slice = std::min(remaining, cycleLeft);
            emitDebt_ += std::max(rateOverTime, 0.0f) * slice;
            // The fraction is carried over: at rate 10 and dt 0.016 each step adds 0.16, so the
            // seventh reaches 1.12, emits one and keeps 0.12.
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            Emit(n);
            cycleTime_ += slice;
            remaining -= slice;
            if (cycleTime_ >= duration) {
                // A duration of zero must end emission even when looping, or remaining would not
                // shrink and the loop would not finish.
                if (loop && duration > 0) {
                    cycleTime_ = 0;
                    Emit(burstCount);
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
