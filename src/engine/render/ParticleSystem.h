#pragma once
// A small particle system: bursts and a steady rate of point particles that fly
// from the object's position, fall under scaled gravity and fade/size over life.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Renderers.h"

namespace engine {

class ParticleSystem : public Renderer {
public:
    struct Particle {
        Vector2 position{}, velocity{};
        float age = 0, lifetime = 1;
        Color color{};
        float size = 1;
    };

    float duration = 1;  // seconds of emission per cycle
    bool loop = false;
    bool playOnAwake = true;
    int burstCount = 0;       // particles emitted at the start of each cycle
    float rateOverTime = 10;  // particles per second while emitting
    float startLifetime = 1;
    float startSpeed = 5;
    float startSpeedRandom = 0;  // speed varies by up to this much either way
    float direction = 90;        // degrees, counter-clockwise from +x
    float spreadAngle = 30;      // full cone width in degrees (360: every way)
    float gravityModifier = 0;   // times the world's gravity
    Color startColor = Color::White(), endColor = Color(1, 1, 1, 0);
    float startSize = 0.2f, endSize = 0.2f;
    int maxParticles = 1000;
    uint32_t randomSeed = 0;  // 0: derived from the engine's seed

    // Starts (or restarts) emission; children's systems too when asked.
    void Play(bool withChildren = true);
    // Stops emitting; live particles finish their lives.
    void Stop(bool withChildren = true);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    // Emits `count` particles now.
    void Emit(int count);
    // Emitting, or still showing particles of a play.
    bool isPlaying() const {
        return (autoPlayPending_ && playOnAwake) || emitting_ || (playing_ && !particles_.empty());
    }
    bool isEmitting() const { return emitting_; }
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return cycleTime_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Advances by dt seconds (RendererModule, once a frame).
    void Simulate(float dt);

private:
    void seedIfNeeded();
    void spawnOne();

    std::vector<Particle> particles_;
    RandomSource random_;
    bool seeded_ = false;
    bool emitting_ = false, playing_ = false;
    bool autoPlayPending_ = false;  // playOnAwake is honoured at the next step, once set up
    float cycleTime_ = 0, emitDebt_ = 0;
};

}  // namespace engine
